#pragma once

namespace Corvel
{

/// The double to store in a JSON document for a float, so the text is the float's shortest form
/// ("0.3", not "0.30000001192092896") and still reads back to exactly the same float. JSON has no
/// NaN or infinity: those are stored as 0 so the document stays readable.
double JsonFloat(float value);

} // namespace Corvel
