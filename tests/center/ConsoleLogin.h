#pragma once

namespace vok::test {

// The console user every center test adds, and its Basic credentials.
inline constexpr const char* kUser = "engineer";
inline constexpr const char* kPassword = "correct horse";
// "engineer:correct horse"
inline constexpr const char* kBasic = "Authorization: Basic ZW5naW5lZXI6Y29ycmVjdCBob3JzZQ==\r\n";

}  // namespace vok::test
