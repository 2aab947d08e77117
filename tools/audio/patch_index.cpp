/*
 * Reads a patch index line by line into a PatchSet and writes such a set out in DIGMID's layout.
 * The reader carries state between lines: a bank or drumset line decides where later numbered
 * lines go, and a dir line widens the search for later lines only, so lines must arrive in file
 * order. Unusable lines become warnings and reading goes on, while patches of other banks and drum
 * sets are dropped silently.
 */
#include "patch_index.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>

namespace fs = std::filesystem;

namespace patches {

namespace {

constexpr int digmid_drum_block = 129;

enum class Section { melodic, drums, unused };

std::vector<std::string> words_before_comment(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        // A '#' starts a comment only at the start of a word, so a file name with '#' inside it
        // stays whole.
        if (word[0] == '#')
            break;
        words.push_back(word);
    }
    return words;
}

// Accepts plain digits only; a first word such as "-1" is therefore handled as a directive.
bool is_number(const std::string& word)
{
    if (word.empty())
        return false;
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool has_extension(const std::string& name)
{
    return fs::path(name).has_extension();
}

class IndexReader {
public:
    // Making the base absolute here makes every located path absolute too, whatever form the
    // caller's directory had.
    IndexReader(const std::string& index_directory, const FileExists& exists)
        : base_(fs::absolute(index_directory)), exists_(exists)
    {
    }

    void read_line(const std::string& line, int line_number)
    {
        std::vector<std::string> words = words_before_comment(line);
        if (words.empty())
            return;
        line_number_ = line_number;
        if (is_number(words[0]))
            read_patch(words);
        else
            read_directive(words);
    }

    PatchSet result() const { return set_; }

private:
    void warn(const std::string& message)
    {
        set_.warnings.push_back("line " + std::to_string(line_number_) + ": " + message);
    }

    void read_directive(const std::vector<std::string>& words)
    {
        const std::string& name = words[0];
        if (words.size() < 2) {
            warn("'" + name + "' without a value, ignored");
        } else if (name == "dir") {
            // With an absolute right-hand side, operator/ drops base_, so absolute "dir" values
            // work as well as relative ones.
            searched_.push_front(base_ / words[1]);
        } else if (name == "bank") {
            // The value is compared as text, and the choice holds until the next bank or drumset
            // line.
            section_ = words[1] == "0" ? Section::melodic : Section::unused;
        } else if (name == "drumset") {
            section_ = words[1] == "0" ? Section::drums : Section::unused;
        } else {
            warn("'" + name + "' is not supported, ignored");
        }
    }

    void read_patch(const std::vector<std::string>& words)
    {
        // This comes before the checks, so even a malformed line in an unused section gives no
        // warning.
        if (section_ == Section::unused)
            return;
        int number = std::atoi(words[0].c_str());
        if (words.size() < 2 || number > 127) {
            warn("not a patch line, ignored");
            return;
        }
        // A found path replaces an earlier one for the same number; one that is not found leaves
        // the earlier entry in place.
        std::string path = locate(words[1]);
        if (path.empty()) {
            warn("patch file " + words[1] + " not found, left out");
            return;
        }
        (section_ == Section::drums ? set_.drums : set_.programs)[number] = path;
    }

    std::string locate(const std::string& name) const
    {
        std::vector<std::string> names{name};
        // "piano" is tried as "piano.pat" and then as "piano" in one directory before the next
        // directory is tried.
        if (!has_extension(name))
            names.insert(names.begin(), name + ".pat");
        std::deque<fs::path> directories = searched_;
        // The index's own directory comes last, so files under any "dir" win over it.
        directories.push_back(base_);
        for (const fs::path& directory : directories)
            for (const std::string& candidate : names) {
                fs::path path = (directory / candidate).lexically_normal();
                if (exists_(path.string()))
                    return path.string();
            }
        return {};
    }

    fs::path base_;
    FileExists exists_;
    std::deque<fs::path> searched_;  // the latest "dir" is searched first
    Section section_ = Section::melodic;
    int line_number_ = 0;
    PatchSet set_;
};

}  // namespace

bool file_exists(const std::string& path)
{
    // With an error_code the query reports failure as false instead of throwing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

PatchSet read_timidity_index(std::istream& in, const std::string& index_directory, const FileExists& exists)
{
    IndexReader reader(index_directory, exists);
    int line_number = 0;
    // Blank and comment lines are counted too, so warnings carry the line number an editor shows.
    for (std::string line; std::getline(in, line);)
        reader.read_line(line, ++line_number);
    return reader.result();
}

void write_digmid_index(std::ostream& out, const PatchSet& set)
{
    out << "# Patch index for Allegro's DIGMID driver, converted from a TiMidity index.\n"
           "# Programs count from one; the drum kit is keyed by MIDI note.\n";
    // Program 0 is written as 1 and program 127 as 128, which leaves 129 free for the drum block.
    for (const auto& [program, path] : set.programs)
        out << program + 1 << ' ' << path << '\n';
    if (set.drums.empty())
        return;
    out << digmid_drum_block << " begin_multipatch\n";
    // Drum keys are written unchanged, without the shift that programs get.
    for (const auto& [key, path] : set.drums)
        out << key << ' ' << path << '\n';
    out << "end_multipatch\n";
}

}  // namespace patches
