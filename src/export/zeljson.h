// zeljson: text for the JSON side files of the exports.
#pragma once
#include <string>

// The text as a JSON string body: quotes, backslashes and control characters escaped.
std::string zelJsonText(const std::string& text);
