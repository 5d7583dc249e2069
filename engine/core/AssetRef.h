#pragma once

#include <string>
#include <string_view>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// A designer reference to an object template, by the template's name (the file stem of
/// content/templates/**/NAME.json). Empty when the designer left it unset.
struct TemplateRef
{
    std::string name;

    bool empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

/// A designer reference to another asset (material, image, sound, physics material), by name.
/// The subsystem that owns that kind of asset resolves it.
struct AssetRef
{
    std::string name;

    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

inline void VisitField(FieldVisitor& v, std::string_view name, TemplateRef& ref)
{
    v.Value(name, FieldRef(&ref.name));
}

inline void VisitField(FieldVisitor& v, std::string_view name, AssetRef& ref)
{
    v.Value(name, FieldRef(&ref.name));
}

} // namespace Corvel
