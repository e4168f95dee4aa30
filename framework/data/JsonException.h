#pragma once

#include <stdexcept>
#include <string>

namespace CoreFramework::Json
{
    // Errors of the typed JSON readers. They are thrown to the record that
    // reads and are meant to be caught where a whole record (or item file) is
    // read, never to cross a service boundary or a frame.
    class JsonException : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // A value of the wrong kind (an integer where a text was expected, null
    // where a value is required, an object where an array was expected).
    class JsonTypeError : public JsonException
    {
    public:
        using JsonException::JsonException;
    };

    // A text that does not hold what it should (a number text that isn't one,
    // an unknown enumeration name).
    class JsonFormatError : public JsonException
    {
    public:
        using JsonException::JsonException;
    };

    // A number outside the range of the type it is converted to.
    class JsonRangeError : public JsonException
    {
    public:
        using JsonException::JsonException;
    };
}
