#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/FieldVisitor.h"

namespace Corvel
{

/// Parses designer JSON; a syntax error or a number no double can hold throws ContentError naming
/// `file`, the JSON path it was found at, and the line and column. Never throws anything else.
nlohmann::json ParseJson(const std::string& text, const std::string& file);

/// Loads fields from JSON. Members left out keep the values the record already has (its defaults).
/// A member of the wrong type throws ContentError naming the file, the JSON path and what was
/// expected. Members that no field reads are reported as warnings on leaving their object, so a
/// misspelt field name does not pass silently.
class JsonFieldReader final : public FieldVisitor
{
public:
    JsonFieldReader(const nlohmann::json& root, std::string file, std::string rootPath = {});

    bool reading() const override { return true; }
    void Value(std::string_view name, FieldRef field) override;
    void Enum(std::string_view name, std::int64_t& value, std::span<const std::string_view> names,
              std::int64_t lowest, std::int64_t highest) override;
    bool EnterObject(std::string_view name) override;
    void ExitObject() override;
    bool EnterArray(std::string_view name, std::size_t& count) override;
    void ExitArray() override;
    void Limit(std::string_view name, double value, double min, double max) override;
    void LimitCount(std::string_view name, std::size_t count, std::size_t max) override;
    void Require(std::string_view name, bool holds, const std::string& expected) override;

    /// Reports the root object's unread members; call once the root record has been visited.
    void Finish();

    const std::string& file() const { return m_file; }
    /// Throws a ContentError at the current path (plus `name`).
    [[noreturn]] void Fail(std::string_view name, const std::string& expected) const;
    /// The member `name` of the current object or the next array element; null when absent.
    const nlohmann::json* Find(std::string_view name);
    std::string PathOf(std::string_view name) const;

private:
    struct Frame
    {
        const nlohmann::json* node;
        std::string path;
        std::size_t nextIndex = 0;
        std::vector<std::string> seen;
    };

    void ReportUnread(const Frame& frame) const;
    /// Whether the current object has a member `name` that a field has read.
    bool WasRead(std::string_view name) const;

    std::string m_file;
    std::vector<Frame> m_stack;
};

/// Writes fields as JSON, members in visiting order (ordered_json keeps that order).
class JsonFieldWriter final : public FieldVisitor
{
public:
    JsonFieldWriter();

    bool reading() const override { return false; }
    void Value(std::string_view name, FieldRef field) override;
    void Enum(std::string_view name, std::int64_t& value, std::span<const std::string_view> names,
              std::int64_t lowest, std::int64_t highest) override;
    bool EnterObject(std::string_view name) override;
    void ExitObject() override;
    bool EnterArray(std::string_view name, std::size_t& count) override;
    void ExitArray() override;

    nlohmann::ordered_json& result() { return m_root; }

private:
    nlohmann::ordered_json& Slot(std::string_view name);

    nlohmann::ordered_json m_root;
    std::vector<nlohmann::ordered_json*> m_stack;
};

/// Reads a whole record from JSON text or a parsed document.
template <class T> void ReadFields(const nlohmann::json& json, const std::string& file, T& record)
{
    JsonFieldReader reader(json, file);
    record.Fields(reader);
    reader.Finish();
}

template <class T> nlohmann::ordered_json WriteFields(T& record)
{
    JsonFieldWriter writer;
    record.Fields(writer);
    return std::move(writer.result());
}

} // namespace Corvel
