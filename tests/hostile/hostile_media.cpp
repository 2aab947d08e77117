/*
 * Describes ways of spoiling a media file and carries them out. A Damage joins a name for the test
 * to a kind and, where the contents change, a function from the good bytes to the bad ones.
 * Building one touches no file; apply does the work later. Except for Unreadable, which only
 * changes the mode, apply reads the good file, removes it and then puts the replacement, if there
 * is one, under the same name.
 */
#include "hostile_media.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace hostile_test {

namespace fs = std::filesystem;

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    // For an empty file this sets the string stream's failbit, but str() still returns the empty
    // string.
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string fixture(const std::string &name)
{
    return read_file(std::string(HOSTILE_FIXTURES) + "/" + name);
}

std::string u16_le(unsigned value)
{
    // A string made from a list of characters keeps zero bytes, which a C string would end at.
    // 0x1234 gives 34 12 in hex, and bits above the sixteenth are dropped.
    return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)};
}

std::string u32_le(unsigned long value)
{
    // The low half goes first: 0x10000 gives 00 00 01 00.
    return u16_le(value & 0xffff) + u16_le((value >> 16) & 0xffff);
}

std::string u16_be(unsigned value)
{
    return {static_cast<char>((value >> 8) & 0xff), static_cast<char>(value & 0xff)};
}

std::string u32_be(unsigned long value)
{
    return u16_be((value >> 16) & 0xffff) + u16_be(value & 0xffff);
}

void PrintTo(const Damage &damage, std::ostream *out)
{
    *out << damage.name;
}

Damage missing()
{
    return {"Missing", Damage::Kind::Missing, nullptr};
}

Damage contents(const std::string &name, std::function<std::string(const std::string &)> make)
{
    return {name, Damage::Kind::Contents, std::move(make)};
}

Damage fixture_file(const std::string &name)
{
    // The good bytes are ignored. The fixture is read only when the damage is applied, so a
    // missing one fails the test that uses it, not the building of the list.
    return contents("Fixture_" + name, [name](const std::string &) { return fixture(name); });
}

Damage cut_to(size_t length)
{
    return contents("CutTo" + std::to_string(length), [length](const std::string &good) {
        // A cut at exactly the file's length is refused too, since it would change nothing.
        if (length >= good.size())
            throw std::logic_error("the cut leaves the whole file");
        return good.substr(0, length);
    });
}

Damage patched(const std::string &name, size_t offset, const std::string &bytes)
{
    return contents(name, [offset, bytes](const std::string &good) {
        std::string spoilt = good;
        // Overwrites in place, so the length stays the same as long as the patch ends within the
        // file. An offset past the end makes replace throw.
        spoilt.replace(offset, bytes.size(), bytes);
        return spoilt;
    });
}

// The same bytes on every run.
static std::string garbage(size_t length)
{
    std::string bytes;
    unsigned long state = 12345;
    for (size_t i = 0; i < length; i++) {
        // Only bits 16 to 23 are used, and they come out the same whether unsigned long has 32 or
        // 64 bits.
        state = state * 1103515245 + 12345;
        bytes += static_cast<char>((state >> 16) & 0xff);
    }
    return bytes;
}

std::vector<Damage> file_system_damage()
{
    return {
        contents("Empty", [](const std::string &) { return std::string(); }),
        contents("Garbage", [](const std::string &) { return garbage(4096); }),
        {"Directory", Damage::Kind::Directory, nullptr},
        {"LinkToItself", Damage::Kind::LoopingLink, nullptr},
        {"Unreadable", Damage::Kind::Unreadable, nullptr},
    };
}

bool apply(const Damage &damage, const std::string &file)
{
    if (damage.kind == Damage::Kind::Unreadable) {
        // Decided before anything is touched, so the file is unchanged when false tells the caller
        // to skip.
        if (geteuid() == 0)
            return false;
        chmod(file.c_str(), 0);
        return true;
    }
    const std::string good = read_file(file);
    // The name must be free first: neither a directory nor a link can be created over an existing
    // file.
    fs::remove(file);
    switch (damage.kind) {
    case Damage::Kind::Contents:
        write_file(file, damage.contents(good));
        break;
    case Damage::Kind::Directory:
        fs::create_directory(file);
        break;
    case Damage::Kind::LoopingLink:
        // The link names itself as its target, so opening it never reaches a file and fails.
        fs::create_symlink(file, file);
        break;
    // Missing needs nothing more, as the file has already been removed.
    default:
        break;
    }
    return true;
}

// `a` is a copy, so neither caller's list changes and lists can be joined within an expression.
std::vector<Damage> operator+(std::vector<Damage> a, const std::vector<Damage> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// GoogleTest does not accept dots and the like in parameter names, so only letters and digits are
// kept: "Fixture_wav_two_data_chunks.wav" becomes "Fixturewavtwodatachunkswav". Names within one
// suite must still differ after this.
std::string test_name(const std::string &text)
{
    std::string name;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

}  // namespace hostile_test
