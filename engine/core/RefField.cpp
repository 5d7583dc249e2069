#include "engine/core/RefField.h"

#include "engine/core/JsonFields.h"

namespace Corvel
{

namespace
{
ReferenceContext*& CurrentContext()
{
    static ReferenceContext* context = nullptr;
    return context;
}
} // namespace

ReferenceContext* ReferenceContext::Current()
{
    return CurrentContext();
}

void ReferenceContext::SetCurrent(ReferenceContext* context)
{
    CurrentContext() = context;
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
