#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Corvel
{

class FieldVisitor;

/// A pointer to one plain field a visitor can read or write.
using FieldRef = std::variant<bool*, std::int32_t*, std::uint32_t*, std::int64_t*, std::uint64_t*, float*,
                              double*, std::string*, glm::vec2*, glm::vec3*, glm::vec4*, glm::quat*>;

/// A type with `void Fields(FieldVisitor&)` is visited as a nested record.
template <class T>
concept HasFields = requires(T& t, FieldVisitor& v)
{
    t.Fields(v);
};

/// A type with a free `VisitField(FieldVisitor&, std::string_view, T&)` (found by ADL) visits itself.
template <class T>
concept HasCustomVisit = requires(T& t, FieldVisitor& v, std::string_view n)
{
    VisitField(v, n, t);
};

/// An enumeration with a free `EnumNames(E)` returning a span of names (indexed by value) is
/// written by name; readers take the name or the number.
template <class E>
concept HasEnumNames = std::is_enum_v<E> && requires(E e)
{
    {
        EnumNames(e)
        } -> std::convertible_to<std::span<const std::string_view>>;
};

/// Visits the designer-set fields of a component or record, by their design names.
/// The same Fields() function loads templates and records, writes debug dumps and copies objects.
/// Inside an array, elements are visited with an empty name.
class FieldVisitor
{
public:
    virtual ~FieldVisitor() = default;

    /// True when the visitor stores values into the fields (loading), false when it reads them.
    virtual bool reading() const = 0;

    virtual void Value(std::string_view name, FieldRef field) = 0;
    /// An enumeration stored as its number; `names` may be empty. Without names, readers accept the
    /// numbers from `lowest` to `highest` (the range of the enumeration's underlying type).
    virtual void Enum(std::string_view name, std::int64_t& value, std::span<const std::string_view> names,
                      std::int64_t lowest, std::int64_t highest) = 0;
    /// Returns false (and the record keeps its values) when a reader finds no such member.
    virtual bool EnterObject(std::string_view name) = 0;
    virtual void ExitObject() = 0;
    /// Readers set `count` to the stored element count; writers take it. False: no such member.
    virtual bool EnterArray(std::string_view name, std::size_t& count) = 0;
    virtual void ExitArray() = 0;

    /// Readers refuse a value read from the data (not a default the record kept) outside
    /// [min, max]; writers ignore it. Called by Fields() after visiting the field.
    virtual void Limit(std::string_view /*name*/, double /*value*/, double /*min*/, double /*max*/) {}
    /// Readers refuse a list read from the data with more than `max` elements.
    virtual void LimitCount(std::string_view /*name*/, std::size_t /*count*/, std::size_t /*max*/) {}
    /// Readers refuse a field read from the data when a check across its values (or against other
    /// fields) fails: `holds` false reports the field with `expected`. Writers ignore it.
    virtual void Require(std::string_view /*name*/, bool /*holds*/, const std::string& /*expected*/) {}
    /// Limit for each component of a vector field.
    template <glm::length_t N, class T, glm::qualifier Q>
    void LimitEach(std::string_view name, const glm::vec<N, T, Q>& value, double min, double max)
    {
        for (glm::length_t i = 0; i < N; ++i)
        {
            Limit(name, static_cast<double>(value[i]), min, max);
        }
    }

    template <class T> void operator()(std::string_view name, T& value)
    {
        if constexpr (HasCustomVisit<T>)
        {
            VisitField(*this, name, value);
        }
        else if constexpr (std::is_enum_v<T>)
        {
            using Underlying = std::underlying_type_t<T>;
            using Limits = std::numeric_limits<Underlying>;
            constexpr std::int64_t lowest = static_cast<std::int64_t>(Limits::min());
            constexpr std::int64_t highest =
                static_cast<std::uint64_t>(Limits::max()) >
                        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                    ? std::numeric_limits<std::int64_t>::max()
                    : static_cast<std::int64_t>(Limits::max());
            auto number = static_cast<std::int64_t>(value);
            if constexpr (HasEnumNames<T>)
            {
                Enum(name, number, EnumNames(value), lowest, highest);
            }
            else
            {
                Enum(name, number, {}, lowest, highest);
            }
            value = static_cast<T>(number);
        }
        else if constexpr (std::is_same_v<T, int>)
        {
            Value(name, FieldRef(static_cast<std::int32_t*>(&value)));
        }
        else if constexpr (std::is_constructible_v<FieldRef, T*>)
        {
            Value(name, FieldRef(&value));
        }
        else if constexpr (HasFields<T>)
        {
            if (EnterObject(name))
            {
                value.Fields(*this);
                ExitObject();
            }
        }
        else
        {
            VisitList(name, value);
        }
    }

private:
    template <class U> void VisitList(std::string_view name, std::vector<U>& list)
    {
        std::size_t count = list.size();
        if (!EnterArray(name, count))
        {
            return;
        }
        if (reading())
        {
            list.resize(count);
        }
        for (auto& element : list)
        {
            (*this)(std::string_view{}, element);
        }
        ExitArray();
    }

    template <class U> void VisitList(std::string_view, U&)
    {
        static_assert(sizeof(U) == 0, "FieldVisitor: this field type cannot be visited");
    }
};

} // namespace Corvel
