// One line of JSON, written field by field: the probe's answer to one command.
#pragma once

#include <windows.h>

#include <string>

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(const char* name);
  JsonWriter& Value(long long number);
  JsonWriter& Value(bool flag);
  JsonWriter& Value(const std::string& text);
  JsonWriter& Null();
  JsonWriter& Rect(const RECT& rect);  // [left, top, right, bottom]

  const std::string& Text() const { return text; }

 private:
  void Separate();

  std::string text;
  bool needsComma = false;  // a value has just been written at the current level
};
