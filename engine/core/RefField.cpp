/*
 * Looks up the installed reference context and names fields for error messages, with a full path
 * when the visitor is a JsonFieldReader.
 */
#include "engine/core/RefField.h"

#include "engine/core/JsonFields.h"

namespace Corvel
{

ReferenceContext* ReferenceContext::Current()
{
    return ScopedCurrent<ReferenceContext>::Get();
}

namespace detail
{
std::string CurrentFieldPath(FieldVisitor& v, std::string_view name)
{
    if (auto* reader = dynamic_cast<JsonFieldReader*>(&v))
    {
        return reader->PathOf(name);
    }
    return std::string(name);
}
} // namespace detail

} // namespace Corvel
