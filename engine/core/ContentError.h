#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace Corvel
{

/// Bad designer data: which file, where in it (a JSON path such as "game.throwCount" or
/// "levels[3]"), and what was expected there. Thrown only inside content loading and caught
/// at its boundary, where it becomes an error result and exit code 3.
class ContentError : public std::runtime_error
{
public:
    ContentError(std::string file, std::string path, std::string expected)
        : std::runtime_error(Compose(file, path, expected)), m_file(std::move(file)), m_path(std::move(path)),
          m_expected(std::move(expected))
    {
    }

    const std::string& file() const { return m_file; }
    const std::string& path() const { return m_path; }
    const std::string& expected() const { return m_expected; }

private:
    static std::string Compose(const std::string& file, const std::string& path, const std::string& expected)
    {
        return file + ": " + (path.empty() ? std::string("(root)") : path) + ": " + expected;
    }

    std::string m_file;
    std::string m_path;
    std::string m_expected;
};

/// A value or the error that prevented it.
template <class T> class Result
{
public:
    Result(T value) : m_data(std::move(value)) {}
    Result(ContentError error) : m_data(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(m_data); }
    const T& value() const { return std::get<T>(m_data); }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }
    const ContentError& error() const { return std::get<ContentError>(m_data); }

private:
    std::variant<T, ContentError> m_data;
};

} // namespace Corvel
