/*
 * Lists interface sources in construction order: the constructor adds the object, the destructor
 * removes it, and Listed() exposes the list itself, not a copy.
 */
#include "engine/render/InterfaceSource.h"

#include <algorithm>

namespace Corvel
{

namespace
{
std::vector<InterfaceSource*>& Registry()
{
    static std::vector<InterfaceSource*> sources;
    return sources;
}
} // namespace

InterfaceSource::InterfaceSource()
{
    Registry().push_back(this);
}

InterfaceSource::~InterfaceSource()
{
    std::erase(Registry(), this);
}

const std::vector<InterfaceSource*>& InterfaceSource::Listed()
{
    return Registry();
}

} // namespace Corvel
