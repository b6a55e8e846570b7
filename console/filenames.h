// File names and drive checks.
#pragma once

namespace vlr {

constexpr int kNameSize = 61;  // composed names: at most 60 characters

// out (at least kNameSize bytes) := drive, directory, base and extension,
// each from primary when it has it, else from defaults.
void merge_name(const char* primary, const char* defaults, char* out);
// A new kNameSize-byte heap string (delete[]), or nullptr without memory.
// free_a / free_b: a or b was allocated with new[] and is freed here.
char* compose_name(const char* a, const char* b, const char* default_name, int free_a, int free_b);
int trim_blanks(char* text);
int blank_in_name(char* name);
int check_drive(const char* name);
int may_overwrite(char* name);

}  // namespace vlr
