/*
 * Builds JSON by appending to one string, with a single flag instead of a stack of levels to place
 * the commas. Keys, values and opening brackets go through Separate first, which writes a comma if
 * one is due and clears the flag; values and closing brackets set it again.
 */
#include "tools/probe/JsonWriter.h"

#include <cstdio>

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  text += '{';
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  text += '}';
  needsComma = true;
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separate();
  text += '[';
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  text += ']';
  needsComma = true;
  return *this;
}

// The flag stays clear after a key, so the value follows the colon without a comma.
JsonWriter& JsonWriter::Key(const char* name) {
  Separate();
  text += '"';
  text += name;
  text += "\":";
  return *this;
}

JsonWriter& JsonWriter::Value(long long number) {
  Separate();
  text += std::to_string(number);
  needsComma = true;
  return *this;
}

JsonWriter& JsonWriter::Value(bool flag) {
  Separate();
  text += flag ? "true" : "false";
  needsComma = true;
  return *this;
}

JsonWriter& JsonWriter::Value(const std::string& value) {
  Separate();
  text += '"';
  for (const char c : value) {
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      text += escaped;
    } else {
      text += c;
    }
  }
  text += '"';
  needsComma = true;
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  text += "null";
  needsComma = true;
  return *this;
}

// The casts are needed: a LONG converts equally well to long long and bool, so the call would be
// ambiguous.
JsonWriter& JsonWriter::Rect(const RECT& rect) {
  BeginArray().Value(static_cast<long long>(rect.left)).Value(static_cast<long long>(rect.top));
  return Value(static_cast<long long>(rect.right))
      .Value(static_cast<long long>(rect.bottom))
      .EndArray();
}

void JsonWriter::Separate() {
  if (needsComma)
    text += ',';
  needsComma = false;
}
