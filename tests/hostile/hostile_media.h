#ifndef HOSTILE_MEDIA_H
#define HOSTILE_MEDIA_H

// What the hostile-media tests put in place of one of the game's files: the file gone,
// cut short, spoilt in a header field, replaced by garbage, by a directory or by a path
// that cannot be opened, or by one of the fixtures that the fuzz targets found.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace hostile_test {

struct Damage {
    enum class Kind { Missing, Contents, Directory, LoopingLink, Unreadable };

    std::string name;
    Kind kind = Kind::Contents;
    // The new contents, made from the good file's.
    std::function<std::string(const std::string &good)> contents;
};

// Test failures name the damage.
void PrintTo(const Damage &damage, std::ostream *out);

Damage missing();
Damage contents(const std::string &name, std::function<std::string(const std::string &good)> make);
Damage fixture_file(const std::string &fixture);
Damage cut_to(size_t length);
// The good file with `bytes` written over it from `offset` on.
Damage patched(const std::string &name, size_t offset, const std::string &bytes);

// Empty, garbage, a directory, a link to itself and a file no one may read.
std::vector<Damage> file_system_damage();

// Puts the damage in place of `file` in the current directory, whose good copy it
// reads first. Returns false when the damage cannot be made here (a file of mode 000
// is readable to root).
bool apply(const Damage &damage, const std::string &file);

std::string fixture(const std::string &name);
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &bytes);

std::string u16_le(unsigned value);
std::string u32_le(unsigned long value);
std::string u16_be(unsigned value);
std::string u32_be(unsigned long value);

// Joins tables of cases.
std::vector<Damage> operator+(std::vector<Damage> a, const std::vector<Damage> &b);

// A name fit for a test: letters and digits only.
std::string test_name(const std::string &text);

}  // namespace hostile_test

#endif
