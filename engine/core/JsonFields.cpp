/*
 * Moves a record's fields to and from JSON and turns faults in the text or its values into errors
 * that name the file and the JSON path. ParseJson yields the document; the reader walks it with a
 * stack of frames whose top is the object or array being read, while the writer grows a document
 * through a stack of pointers to its open containers. A record drives both through the same
 * visitor calls: inside an object a member is picked by name, inside an array by position, with
 * the name ignored. An entry that returns true needs its matching exit, innermost first.
 */
#include "engine/core/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace Corvel
{

using nlohmann::json;

namespace
{
/// A JSON number that a float can hold (finite, within its range).
bool ReadFloat(const json& node, float& out)
{
    if (!node.is_number())
    {
        return false;
    }
    const double d = node.get<double>();
    // The range is tested on the double, because converting a double beyond the float range is
    // undefined in C++. 1e39 is a valid JSON number but exceeds about 3.4e38, so it is refused
    // here.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

std::string FormatNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.10g", value);
    return text;
}

// Reads a vector from an array of exactly n numbers or from an object with named components.
// objectNames must hold at least n names, since only the first n are looked up.
template <class Vec> bool ReadVector(const json& node, Vec& out, const char* const* objectNames)
{
    constexpr int n = Vec::length();
    if (node.is_array())
    {
        if (node.size() != static_cast<std::size_t>(n))
        {
            return false;
        }
        for (int i = 0; i < n; ++i)
        {
            if (!ReadFloat(node[i], out[i]))
            {
                return false;
            }
        }
        return true;
    }
    if (node.is_object())
    {
        // Starting from the current value lets an object name just some components: {"y": 5} over
        // (1, 2, 3) gives (1, 5, 3). Working on a copy leaves out untouched if a later component
        // is refused.
        Vec value = out;
        for (int i = 0; i < n; ++i)
        {
            auto it = node.find(objectNames[i]);
            if (it == node.end())
            {
                continue;
            }
            if (!ReadFloat(*it, value[i]))
            {
                return false;
            }
        }
        out = value;
        return true;
    }
    return false;
}

// Reads "#rrggbb" or "#rrggbbaa", in either letter case. "#ff8000" gives (1, 0.502, 0, 1), as the
// bytes 255, 128 and 0 are divided by 255. The target is written only once all digits have proved
// valid.
bool ReadHexColour(const std::string& text, glm::vec4& out)
{
    if (text.size() != 7 && text.size() != 9)
    {
        return false;
    }
    if (text[0] != '#')
    {
        return false;
    }
    // Alpha starts at 1 and keeps that value when the text has just six digits.
    glm::vec4 colour(1.0f);
    // i steps over pairs of digits (1, 3, 5, 7) while c counts the channel they fill. The length
    // check guarantees that each pair is complete.
    for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c)
    {
        unsigned value = 0;
        for (std::size_t k = i; k < i + 2; ++k)
        {
            const char ch = text[k];
            // Each digit adds four bits below the earlier ones: "80" becomes 8, then 8 * 16 + 0 =
            // 128.
            value <<= 4;
            if (ch >= '0' && ch <= '9')
                value |= static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f')
                value |= static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F')
                value |= static_cast<unsigned>(ch - 'A' + 10);
            else
                return false;
        }
        colour[static_cast<int>(c)] = static_cast<float>(value) / 255.0f;
    }
    out = colour;
    return true;
}

// Stores a whole number only if Int can hold it, so a value that is too large is refused instead
// of wrapping. The library keeps unsigned, signed and floating numbers as separate kinds, and each
// needs its own range test.
template <class Int> bool ReadInteger(const json& node, Int& out)
{
    // This test must come first: is_number_integer is also true for unsigned numbers, and reading
    // one above the signed 64-bit maximum as int64_t would change its value.
    if (node.is_number_unsigned())
    {
        const auto v = node.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
        {
            return false;
        }
        out = static_cast<Int>(v);
        return true;
    }
    if (node.is_number_integer())
    {
        const auto v = node.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<Int>)
        {
            // The sign is tested before the cast. For a 64-bit target, -1 cast to unsigned would
            // become 18446744073709551615 and pass the upper limit.
            if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<Int>::max())
            {
                return false;
            }
        }
        else
        {
            if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
            {
                return false;
            }
        }
        out = static_cast<Int>(v);
        return true;
    }
    if (node.is_number_float())
    {
        // A whole number written as 3.0 is still a whole number.
        const double d = node.get<double>();
        // The largest 64-bit values round up to a power of two as doubles, hence >= for the top.
        if (!std::isfinite(d) || std::floor(d) != d ||
            d < static_cast<double>(std::numeric_limits<Int>::lowest()) ||
            d >= static_cast<double>(std::numeric_limits<Int>::max()) + 1.0)
        {
            return false;
        }
        // The range test above keeps this conversion defined. For a 32-bit signed target,
        // 2147483647.0 passes and 2147483648.0 does not.
        out = static_cast<Int>(d);
        return true;
    }
    return false;
}

/// Follows the parser through the document so that a syntax error can be reported with the JSON
/// path it was found at, not only its line and column.
class SyntaxErrorLocator final : public nlohmann::json_sax<json>
{
public:
    // Scalars matter only as finished values that move an array's index on. Returning true tells
    // the parser to continue.
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Push(false); }
    bool key(string_t& name) override
    {
        // A key arrives only inside an object, after start_object has pushed its frame, so the
        // stack is not empty here. The key stays until the next one replaces it, so a fault just
        // after a value is still placed at that member.
        m_frames.back().key = name;
        return true;
    }
    bool end_object() override { return Pop(); }
    bool start_array(std::size_t) override { return Push(true); }
    bool end_array() override { return Pop(); }
    // Captures the path while the frames still describe the place of the fault, then returns false
    // to end the parse.
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override
    {
        m_position = position;
        m_path = CurrentPath();
        // Drop the "[json.exception.parse_error.101] " prefix: designers need the rest only.
        std::string message = error.what();
        if (const auto end = message.find("] ");
            message.starts_with("[json.exception") && end != std::string::npos)
        {
            message.erase(0, end + 2);
        }
        m_message = std::move(message);
        return false;
    }

    const std::string& path() const { return m_path; }
    const std::string& message() const { return m_message; }
    /// Characters read when the fault was found.
    std::size_t position() const { return m_position; }

private:
    // One open object or array on the way from the root to the parser's current place.
    struct Frame
    {
        bool isArray = false;
        // Zero-based position of the element being read; it moves on once that element is
        // complete.
        std::size_t index = 0;
        std::string key;
    };

    // Called when a value is complete, be it a scalar or a closed container. In an object there is
    // nothing to count, since the next key names the next member.
    bool Value()
    {
        if (!m_frames.empty() && m_frames.back().isArray)
        {
            ++m_frames.back().index;
        }
        return true;
    }
    bool Push(bool isArray)
    {
        m_frames.push_back(Frame{isArray, 0, {}});
        return true;
    }
    bool Pop()
    {
        // The container is removed first, so that Value counts it as one element of the array
        // around it, if there is one.
        m_frames.pop_back();
        return Value();
    }

    // Joins the frames from the root inwards. In {"a": [1, {"b": ?}]} the frames are key a, index
    // 1 and key b, giving "a[1].b". An object whose first key has not been read adds nothing.
    std::string CurrentPath() const
    {
        std::string path;
        for (const Frame& frame : m_frames)
        {
            if (frame.isArray)
            {
                path += '[';
                path += std::to_string(frame.index);
                path += ']';
            }
            else if (!frame.key.empty())
            {
                if (!path.empty())
                {
                    path += '.';
                }
                path += frame.key;
            }
        }
        return path;
    }

    std::vector<Frame> m_frames;
    std::string m_path;
    std::string m_message;
    std::size_t m_position = 0;
};

// Component names for vectors written as objects. ReadVector takes as many as the vector has
// components, so two- and three-component vectors use the front of the same table.
const char* const kXYZW[] = {"x", "y", "z", "w"};
const char* const kRGBA[] = {"r", "g", "b", "a"};
} // namespace

json ParseJson(const std::string& text, const std::string& file)
{
    // With exceptions switched off, a failed parse returns a discarded value instead of throwing.
    // The slower search for the place is then needed only for faulty text.
    json document = json::parse(text, nullptr, false);
    if (!document.is_discarded())
    {
        return document;
    }
    SyntaxErrorLocator locator;
    json::sax_parse(text, &locator);
    std::string message = locator.message();
    // Number overflows are reported without a place: add the line and column.
    if (message.find("line ") == std::string::npos)
    {
        // The reported position is clamped so that the iterator built from it cannot pass the end
        // of the text.
        const std::size_t at = std::min(locator.position(), text.size());
        const auto end = text.begin() + static_cast<std::ptrdiff_t>(at);
        const auto line = 1 + std::count(text.begin(), end, '\n');
        const auto lastBreak = std::find(std::make_reverse_iterator(end), text.rend(), '\n');
        const auto column = std::distance(lastBreak.base(), end);
        message += " at line " + std::to_string(line) + ", column " + std::to_string(column);
    }
    throw ContentError(file, locator.path(), "valid JSON (" + message + ")");
}

// Keeps a pointer to root, not a copy, so the document must outlive the reader and stay unchanged
// while it is read. The root frame stays at the bottom of the stack, which is why the other
// methods can use back() without a check.
JsonFieldReader::JsonFieldReader(const json& root, std::string file, std::string rootPath)
    : m_file(std::move(file))
{
    if (!root.is_object())
    {
        throw ContentError(m_file, rootPath, "an object");
    }
    m_stack.push_back(Frame{&root, std::move(rootPath), 0, {}});
}

// Builds the path from the top frame, so it must be called before a child is pushed and before the
// index moves on. With the path "waves" and nextIndex 2 it gives "waves[2]", whatever the name; in
// an object it gives "waves[2].size".
std::string JsonFieldReader::PathOf(std::string_view name) const
{
    const Frame& frame = m_stack.back();
    if (frame.node->is_array())
    {
        return frame.path + "[" + std::to_string(frame.nextIndex) + "]";
    }
    if (frame.path.empty())
    {
        return std::string(name);
    }
    return frame.path + "." + std::string(name);
}

void JsonFieldReader::Fail(std::string_view name, const std::string& expected) const
{
    throw ContentError(m_file, PathOf(name), expected);
}

// Looks a value up without consuming it: in an array, repeated calls return the same element until
// the caller raises nextIndex. The pointer refers into the document itself.
const json* JsonFieldReader::Find(std::string_view name)
{
    Frame& frame = m_stack.back();
    if (frame.node->is_array())
    {
        if (frame.nextIndex >= frame.node->size())
        {
            return nullptr;
        }
        return &(*frame.node)[frame.nextIndex];
    }
    auto it = frame.node->find(name);
    if (it == frame.node->end())
    {
        return nullptr;
    }
    // Noted before the type is known, since the name is recognised even if its value is then
    // refused. WasRead and ReportUnread rely on this list.
    frame.seen.emplace_back(name);
    return &*it;
}

// Stores one value in the field, choosing the conversion by the field's type. An absent member
// leaves the field alone, but an explicit null is a present value of the wrong type and fails.
void JsonFieldReader::Value(std::string_view name, FieldRef field)
{
    const json* node = Find(name);
    if (node != nullptr)
    {
        const bool ok = std::visit(
            [&](auto* target) -> bool
            {
                using T = std::remove_pointer_t<decltype(target)>;
                // bool has to be tested before the integral branch, because std::is_integral_v is
                // true for bool as well.
                if constexpr (std::is_same_v<T, bool>)
                {
                    if (!node->is_boolean())
                        return false;
                    *target = node->get<bool>();
                    return true;
                }
                else if constexpr (std::is_integral_v<T>)
                {
                    return ReadInteger(*node, *target);
                }
                else if constexpr (std::is_same_v<T, float>)
                {
                    return ReadFloat(*node, *target);
                }
                else if constexpr (std::is_floating_point_v<T>)
                {
                    if (!node->is_number() || !std::isfinite(node->get<double>()))
                        return false;
                    *target = node->get<T>();
                    return true;
                }
                else if constexpr (std::is_same_v<T, std::string>)
                {
                    if (!node->is_string())
                        return false;
                    *target = node->get<std::string>();
                    return true;
                }
                else if constexpr (std::is_same_v<T, glm::vec4>)
                {
                    if (node->is_string())
                        return ReadHexColour(node->get<std::string>(), *target);
                    // A member "r" selects the colour names; otherwise an object is read by x, y,
                    // z and w. For an array the names play no part.
                    if (node->is_object() && node->contains("r"))
                        return ReadVector(*node, *target, kRGBA);
                    return ReadVector(*node, *target, kXYZW);
                }
                else if constexpr (std::is_same_v<T, glm::quat>)
                {
                    // Rotations are written as Euler angles. They start from zero, not from the
                    // current rotation, so {"y": 90} means (0, 90, 0).
                    glm::vec3 euler(0.0f);
                    if (!ReadVector(*node, euler, kXYZW))
                        return false;
                    *target = EulerToQuat(euler);
                    return true;
                }
                else
                {
                    return ReadVector(*node, *target, kXYZW);
                }
            },
            field);
        if (!ok)
        {
            // A second visit picks the wording for the field's type. The last branch describes
            // Euler angles, so a new field type needs its own branch above it.
            const char* expected = std::visit(
                [&](auto* target) -> const char*
                {
                    using T = std::remove_pointer_t<decltype(target)>;
                    if constexpr (std::is_same_v<T, bool>)
                        return "true or false";
                    else if constexpr (std::is_same_v<T, std::int32_t>)
                        return "a whole number (32-bit)";
                    else if constexpr (std::is_same_v<T, std::uint32_t>)
                        return "a whole number >= 0 (32-bit)";
                    else if constexpr (std::is_same_v<T, std::int64_t>)
                        return "a whole number";
                    else if constexpr (std::is_same_v<T, std::uint64_t>)
                        return "a whole number >= 0";
                    else if constexpr (std::is_same_v<T, float>)
                        return node->is_number() ? "a number from -3.4e38 to 3.4e38" : "a number";
                    else if constexpr (std::is_floating_point_v<T>)
                        return "a number";
                    else if constexpr (std::is_same_v<T, std::string>)
                        return "a string";
                    else if constexpr (std::is_same_v<T, glm::vec2>)
                        return "a 2-vector [x, y]";
                    else if constexpr (std::is_same_v<T, glm::vec3>)
                        return "a 3-vector [x, y, z]";
                    else if constexpr (std::is_same_v<T, glm::vec4>)
                        return "a colour [r, g, b, a] or \"#rrggbb\"";
                    else
                        return "Euler angles in degrees [x, y, z]";
                },
                field);
            Fail(name, expected);
        }
    }
    // An array element is consumed even when the field found none. A failure throws before this
    // point, so its path still shows the index of the faulty element.
    if (m_stack.back().node->is_array())
    {
        ++m_stack.back().nextIndex;
    }
}

// Accepts a name from the list or a number, and stores the number. With the names low, mid and
// high, "mid" and 1 both give 1, while 3 fails with "a value from 0 to 2".
void JsonFieldReader::Enum(std::string_view name, std::int64_t& value,
                           std::span<const std::string_view> names, std::int64_t lowest, std::int64_t highest)
{
    const json* node = Find(name);
    if (node != nullptr)
    {
        if (node->is_string() && !names.empty())
        {
            const std::string text = node->get<std::string>();
            auto it = std::find(names.begin(), names.end(), text);
            if (it == names.end())
            {
                std::string expected = "one of";
                for (auto n : names)
                {
                    expected += " \"" + std::string(n) + "\"";
                }
                Fail(name, expected);
            }
            value = it - names.begin();
        }
        else if (node->is_number_integer())
        {
            // When there are names, their count sets the range and the lowest and highest
            // arguments are not used; those apply only to an enum without names.
            const std::int64_t top = names.empty() ? highest : static_cast<std::int64_t>(names.size()) - 1;
            const std::int64_t bottom = names.empty() ? lowest : 0;
            std::int64_t number = 0;
            if (!ReadInteger(*node, number) || number < bottom || number > top)
            {
                Fail(name, "a value from " + std::to_string(bottom) + " to " + std::to_string(top));
            }
            value = number;
        }
        else
        {
            Fail(name, names.empty() ? "a whole number" : "a name or a whole number");
        }
    }
    if (m_stack.back().node->is_array())
    {
        ++m_stack.back().nextIndex;
    }
}

// Makes the member or next element the current object. On false nothing was pushed, so ExitObject
// must not be called.
bool JsonFieldReader::EnterObject(std::string_view name)
{
    const json* node = Find(name);
    if (node == nullptr)
    {
        if (m_stack.back().node->is_array())
        {
            // No exit will follow for this missing element, so its place is counted here. For one
            // that is entered, ExitObject does the counting.
            ++m_stack.back().nextIndex;
        }
        return false;
    }
    if (!node->is_object())
    {
        Fail(name, "an object");
    }
    // The path is taken before the push; afterwards PathOf would describe a member of the new
    // frame.
    std::string path = PathOf(name);
    m_stack.push_back(Frame{node, std::move(path), 0, {}});
    return true;
}

void JsonFieldReader::ExitObject()
{
    // Unread members are reported before the pop, which destroys the list of names seen.
    ReportUnread(m_stack.back());
    m_stack.pop_back();
    if (m_stack.back().node->is_array())
    {
        ++m_stack.back().nextIndex;
    }
}

// Like EnterObject, but also passes the element count to the caller. If the array is absent, count
// keeps its value.
bool JsonFieldReader::EnterArray(std::string_view name, std::size_t& count)
{
    const json* node = Find(name);
    if (node == nullptr)
    {
        if (m_stack.back().node->is_array())
        {
            ++m_stack.back().nextIndex;
        }
        return false;
    }
    if (!node->is_array())
    {
        Fail(name, "an array");
    }
    count = node->size();
    std::string path = PathOf(name);
    m_stack.push_back(Frame{node, std::move(path), 0, {}});
    return true;
}

// Elements have no names that could be misspelt, so nothing is reported here, unlike in
// ExitObject.
void JsonFieldReader::ExitArray()
{
    m_stack.pop_back();
    if (m_stack.back().node->is_array())
    {
        ++m_stack.back().nextIndex;
    }
}

// Lets the checks below skip members absent from the JSON, so a record's own defaults are not
// judged. It is false while an array is current, so a check takes effect only when made with the
// owning object on top.
bool JsonFieldReader::WasRead(std::string_view name) const
{
    const Frame& frame = m_stack.back();
    return !frame.node->is_array() &&
           std::find(frame.seen.begin(), frame.seen.end(), name) != frame.seen.end();
}

void JsonFieldReader::Limit(std::string_view name, double value, double min, double max)
{
    // Written as a negated "within range" so that NaN, for which both comparisons are false, fails
    // too.
    if (WasRead(name) && !(value >= min && value <= max))
    {
        Fail(name, "a value from " + FormatNumber(min) + " to " + FormatNumber(max) + " (found " +
                       FormatNumber(value) + ")");
    }
}

void JsonFieldReader::LimitCount(std::string_view name, std::size_t count, std::size_t max)
{
    // The count is checked under the array's own name, so this belongs before EnterArray or after
    // ExitArray, when the object that holds the array is current.
    if (WasRead(name) && count > max)
    {
        Fail(name, "at most " + std::to_string(max) + " entries (found " + std::to_string(count) + ")");
    }
}

void JsonFieldReader::Require(std::string_view name, bool holds, const std::string& expected)
{
    if (WasRead(name) && !holds)
    {
        Fail(name, expected);
    }
}

void JsonFieldReader::Finish()
{
    // The root is never left through ExitObject, so its members need this separate call. Nested
    // objects have already been reported by then.
    ReportUnread(m_stack.front());
}

// Warns about each member that no field asked for and lets loading go on. Only this object's own
// keys are compared; a nested object is checked when it is left itself.
void JsonFieldReader::ReportUnread(const Frame& frame) const
{
    if (!frame.node->is_object())
    {
        return;
    }
    for (auto it = frame.node->begin(); it != frame.node->end(); ++it)
    {
        // Keys starting with "//" or "_comment" are designers' notes.
        if (it.key().starts_with("//") || it.key().starts_with("_comment"))
        {
            continue;
        }
        if (std::find(frame.seen.begin(), frame.seen.end(), it.key()) == frame.seen.end())
        {
            const std::string path = frame.path.empty() ? it.key() : frame.path + "." + it.key();
            Log::Warning("Content", m_file + ": " + path + ": unknown field, ignored");
        }
    }
}

JsonFieldWriter::JsonFieldWriter() : m_root(nlohmann::ordered_json::object())
{
    // The stack points at the member m_root, so the writer has to stay at the same address while
    // it is in use.
    m_stack.push_back(&m_root);
}

// Returns the place for the next value: a new null at the end of an array, or the named member of
// an object, created if needed. Adding to a container may move its earlier elements, so use the
// reference before the next Slot call on it. Pointers on the stack stay valid because only the
// innermost open container grows.
nlohmann::ordered_json& JsonFieldWriter::Slot(std::string_view name)
{
    nlohmann::ordered_json& top = *m_stack.back();
    if (top.is_array())
    {
        top.push_back(nullptr);
        return top.back();
    }
    return top[std::string(name)];
}

void JsonFieldWriter::Value(std::string_view name, FieldRef field)
{
    nlohmann::ordered_json& slot = Slot(name);
    std::visit(
        [&](auto* source)
        {
            using T = std::remove_pointer_t<decltype(source)>;
            if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                          std::is_same_v<T, glm::vec4>)
            {
                // Starting with a fresh array means that writing the same name twice replaces the
                // components instead of appending to them.
                slot = nlohmann::ordered_json::array();
                for (int i = 0; i < T::length(); ++i)
                {
                    slot.push_back((*source)[i]);
                }
            }
            else if constexpr (std::is_same_v<T, glm::quat>)
            {
                // Writes the angle form that the reader turns back with EulerToQuat.
                const glm::vec3 euler = QuatToEuler(*source);
                slot = nlohmann::ordered_json::array({euler.x, euler.y, euler.z});
            }
            else
            {
                slot = *source;
            }
        },
        field);
}

void JsonFieldWriter::Enum(std::string_view name, std::int64_t& value,
                           std::span<const std::string_view> names, std::int64_t /*lowest*/,
                           std::int64_t /*highest*/)
{
    nlohmann::ordered_json& slot = Slot(name);
    // Prefers the name, which is the form the reader looks up in the same list. With no names the
    // size is 0, so the number itself is written.
    if (value >= 0 && value < static_cast<std::int64_t>(names.size()))
    {
        slot = std::string(names[static_cast<std::size_t>(value)]);
    }
    else
    {
        slot = value;
    }
}

// Puts an empty object in the slot and makes it current. It returns true in every case, so
// ExitObject must always follow.
bool JsonFieldWriter::EnterObject(std::string_view name)
{
    nlohmann::ordered_json& slot = Slot(name);
    slot = nlohmann::ordered_json::object();
    m_stack.push_back(&slot);
    return true;
}

void JsonFieldWriter::ExitObject()
{
    m_stack.pop_back();
}

// The count is left as the caller set it, since on writing the record already knows how many
// elements it will visit.
bool JsonFieldWriter::EnterArray(std::string_view name, std::size_t&)
{
    nlohmann::ordered_json& slot = Slot(name);
    slot = nlohmann::ordered_json::array();
    m_stack.push_back(&slot);
    return true;
}

void JsonFieldWriter::ExitArray()
{
    m_stack.pop_back();
}

} // namespace Corvel
