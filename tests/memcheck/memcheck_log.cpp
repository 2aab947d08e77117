/*
 * Turns the checker's text log into sorted reports. The text is cut into paragraphs at the
 * checker's blank lines, and a paragraph with a stack frame right under its headline becomes a
 * report. The headline then decides whether it joins the errors or the blocks left at exit.
 */
#include "memcheck_log.h"

#include <regex>
#include <sstream>

namespace memcheck {

// The name must start the frame and be followed by a space or an opening bracket: "load_midi" fits
// "load_midi (in ...)" but not "load_midi_patches (in ...)".
bool Report::passes_through(const std::string &function) const
{
    for (const std::string &frame : frames)
        if (frame.compare(0, function.size(), function) == 0 && frame.size() > function.size() &&
            (frame[function.size()] == ' ' || frame[function.size()] == '('))
            return true;
    return false;
}

namespace {

// The checker's own lines, "==PID== text"; lines without the mark are not its reports.
std::vector<std::vector<std::string>> paragraphs_of(const std::string &text)
{
    static const std::regex own_line(R"(^==\d+==(?: (.*))?$)");
    std::vector<std::vector<std::string>> paragraphs(1);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch match;
        if (!std::regex_match(line, match, own_line))
            continue;
        std::string content = match[1];
        // Repeated blank lines open no further paragraph, so only the last one can be empty.
        if (content.find_first_not_of(' ') == std::string::npos) {
            if (!paragraphs.back().empty())
                paragraphs.emplace_back();
        } else {
            paragraphs.back().push_back(content);
        }
    }
    return paragraphs;
}

std::optional<LeakKind> kind_in(const std::string &headline)
{
    // Headlines without a loss record belong to errors, which have no kind.
    if (headline.find(" in loss record ") == std::string::npos)
        return std::nullopt;
    if (headline.find("definitely lost") != std::string::npos)
        return LeakKind::Definite;
    if (headline.find("indirectly lost") != std::string::npos)
        return LeakKind::Indirect;
    if (headline.find("possibly lost") != std::string::npos)
        return LeakKind::Possible;
    return LeakKind::Reachable;
}

}  // namespace

MemcheckLog parse_memcheck_log(const std::string &text)
{
    static const std::regex frame_line(R"(^\s+(?:at|by) 0x[0-9A-Fa-f]+: (.*)$)");
    static const std::regex thread_line(R"(^Thread \d+.*:$)");
    static const std::regex summary_line(R"(^ERROR SUMMARY: (\d+) errors?)");
    MemcheckLog log;
    for (const std::vector<std::string> &lines : paragraphs_of(text)) {
        // A thread line may stand above the headline; it is left out of the report's headline and
        // text.
        size_t first = 0;
        if (first < lines.size() && std::regex_match(lines[first], thread_line))
            first++;
        std::smatch match;
        // This comes before the stack check, which skips the paragraph holding the summary.
        for (const std::string &line : lines)
            if (std::regex_search(line, match, summary_line))
                log.error_count = std::stoi(match[1]);
        // A report is a headline over a stack; the summaries have no stack.
        if (first + 1 >= lines.size() || !std::regex_match(lines[first + 1], frame_line))
            continue;
        Report report;
        report.headline = lines[first];
        for (size_t i = first; i < lines.size(); i++) {
            report.text += lines[i] + "\n";
            if (std::regex_match(lines[i], match, frame_line))
                report.frames.push_back(match[1]);
        }
        if (std::optional<LeakKind> kind = kind_in(report.headline))
            log.blocks_left.push_back({*kind, report});
        else
            log.errors.push_back(report);
    }
    return log;
}

}  // namespace memcheck
