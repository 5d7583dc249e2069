#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// One named shader property ("_Color", "_Opacity", "_MainTex") and its value.
template <class T> struct MaterialProperty
{
    std::string name;
    T value{};

    void Fields(FieldVisitor& v)
    {
        v("name", name);
        v("value", value);
    }
};

/// The value of `name` in `properties`, or null.
template <class T>
const T* FindProperty(const std::vector<MaterialProperty<T>>& properties, std::string_view name)
{
    auto it = std::find_if(properties.begin(), properties.end(),
                           [name](const MaterialProperty<T>& p) { return p.name == name; });
    return it == properties.end() ? nullptr : &it->value;
}

/// Replaces the value of `name`, or adds it after the others.
template <class T>
void SetProperty(std::vector<MaterialProperty<T>>& properties, std::string_view name, T value)
{
    auto it = std::find_if(properties.begin(), properties.end(),
                           [name](const MaterialProperty<T>& p) { return p.name == name; });
    if (it != properties.end())
    {
        it->value = std::move(value);
        return;
    }
    properties.push_back(MaterialProperty<T>{std::string(name), std::move(value)});
}

} // namespace Corvel
