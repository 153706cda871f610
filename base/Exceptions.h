/*
 * Defines a small exception hierarchy on std::runtime_error, so one catch of Exception takes all
 * of these kinds and what() gives their text. The text is settled during construction: callers
 * pass a message, accept the default, or, for the two missing-path kinds, pass a path that is
 * built into a sentence. The argument kinds and the path kinds also keep that name or path as a
 * separate string, so a handler can read it without parsing what(). A handler for a derived kind
 * must come before one for its base.
 */
#pragma once
// The standard error kinds the simulation and client raise, with their fixed default
// messages. Each carries an optional parameter name, which the backend's error texts and
// the logs name when it is set.

#include <stdexcept>
#include <string>

namespace base {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Catching this also takes the null and out-of-range kinds below.
class ArgumentException : public Exception {
public:
    // The base class is initialised before m_paramName, so WithParam still reads the name before
    // it is moved into the member.
    explicit ArgumentException(const std::string& message = "Value does not fall within the expected range.",
                               std::string paramName = {})
        : Exception(WithParam(message, paramName)), m_paramName(std::move(paramName)) {}
    const std::string& ParamName() const { return m_paramName; }

protected:
    // Static, because it runs while the base is still being built and may touch no member. With
    // the name "lap" the text ends in " (Parameter 'lap')"; an empty name leaves the message as it
    // is.
    static std::string WithParam(const std::string& message, const std::string& paramName) {
        return paramName.empty() ? message : message + " (Parameter '" + paramName + "')";
    }

private:
    std::string m_paramName;
};

class ArgumentNullException : public ArgumentException {
public:
    // The parameter name comes first here and the message second, the reverse of
    // ArgumentException, so a single string names the parameter.
    explicit ArgumentNullException(std::string paramName = {},
                                   const std::string& message = "Value cannot be null.")
        : ArgumentException(message, std::move(paramName)) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    // Takes the name first, as ArgumentNullException does.
    explicit ArgumentOutOfRangeException(
        std::string paramName = {},
        const std::string& message = "Specified argument was out of the range of valid values.")
        : ArgumentException(message, std::move(paramName)) {}
};

class InvalidOperationException : public Exception {
public:
    explicit InvalidOperationException(
        const std::string& message = "Operation is not valid due to the current state of the object.")
        : Exception(message) {}
};

class KeyNotFoundException : public Exception {
public:
    explicit KeyNotFoundException(
        const std::string& message = "The given key was not present in the dictionary.")
        : Exception(message) {}
};

class FormatException : public Exception {
public:
    explicit FormatException(const std::string& message = "One of the identified items was in an invalid format.")
        : Exception(message) {}
};

// A result checked for NaN (tyre forces, pedal positions): the race step ends instead of
// carrying the value on.
class ArithmeticException : public Exception {
public:
    explicit ArithmeticException(const std::string& message = "Overflow or underflow in the arithmetic operation.")
        : Exception(message) {}
};

// Derives from Exception directly, as DivideByZeroException does, so a catch of
// ArithmeticException takes neither.
class OverflowException : public Exception {
public:
    explicit OverflowException(const std::string& message = "Arithmetic operation resulted in an overflow.")
        : Exception(message) {}
};

class NotImplementedException : public Exception {
public:
    explicit NotImplementedException(const std::string& message = "The method or operation is not implemented.")
        : Exception(message) {}
};

class NullReferenceException : public Exception {
public:
    explicit NullReferenceException(
        const std::string& message = "Object reference not set to an instance of an object.")
        : Exception(message) {}
};

class DivideByZeroException : public Exception {
public:
    explicit DivideByZeroException(const std::string& message = "Attempted to divide by zero.")
        : Exception(message) {}
};

// The file system's failures; messages name the full path, so a log line says which file.
class IOException : public Exception {
public:
    explicit IOException(const std::string& message = "I/O error occurred.") : Exception(message) {}
};

// The constructor's string is the path, not a finished message. Being an IOException, it must be
// caught before that base when a missing file is handled differently.
class FileNotFoundException : public IOException {
public:
    explicit FileNotFoundException(const std::string& path)
        : IOException("Could not find file '" + path + "'."), m_path(path) {}
    const std::string& FileName() const { return m_path; }

private:
    std::string m_path;
};

// A sibling of FileNotFoundException: code that treats a missing folder like a missing file must
// catch both, or IOException.
class DirectoryNotFoundException : public IOException {
public:
    explicit DirectoryNotFoundException(const std::string& path)
        : IOException("Could not find a part of the path '" + path + "'."), m_path(path) {}
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Unrelated to ArgumentOutOfRangeException by inheritance, so catching one does not take the
// other.
class IndexOutOfRangeException : public Exception {
public:
    explicit IndexOutOfRangeException(
        const std::string& message = "Index was outside the bounds of the array.")
        : Exception(message) {}
};

}  // namespace base
