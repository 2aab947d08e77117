// The checker's log as the checks read it: a misread log would pass any run.
#include "memcheck_log.h"

#include <gtest/gtest.h>
#include <iterator>

namespace memcheck {
namespace {

// Shaped as a real run's log, with a suppression the checker printed in between.
const char *const kLog = R"(==71== Memcheck, a memory error detector
==71== Command: /build/trails
==71== 
==71== Thread 3:
==71== Invalid read of size 4
==71==    at 0x4A1B2C3: _mix_some_samples (in /usr/lib/x86_64-linux-gnu/liballeg.so.4.4.3)
==71==    by 0x4A1B000: start_thread (pthread_create.c:442)
==71==  Address 0x5d3e040 is 0 bytes after a block of size 64 alloc'd
==71==    at 0x48417B4: malloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)
==71==    by 0x10D0A4: MusicInit() (music.cpp:179)
==71== 
==71== HEAP SUMMARY:
==71==     in use at exit: 90,474 bytes in 2,080 blocks
==71== 
==71== 56 bytes in 1 blocks are definitely lost in loss record 54 of 167
==71==    at 0x48417B4: malloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)
==71==    by 0x48A0966: _register_switch_bitmap (in /usr/lib/x86_64-linux-gnu/liballeg.so.4.4.3)
==71==    by 0x10C3B2: game_init() (title.cpp:54)
==71== 
{
   <insert_a_suppression_name_here>
   Memcheck:Leak
   fun:malloc
}
==71== 16 bytes in 1 blocks are indirectly lost in loss record 24 of 167
==71==    at 0x48465EF: calloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)
==71== 
==71== 40 (24 direct, 16 indirect) bytes in 1 blocks are definitely lost in loss record 48 of 167
==71==    at 0x48465EF: calloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)
==71== 
==71== 120 bytes in 2 blocks are possibly lost in loss record 60 of 167
==71==    at 0x48465EF: calloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)
==71== 
==71== 800 bytes in 1 blocks are still reachable in loss record 99 of 167
==71==    at 0x48417B4: malloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)
==71==    by 0x48B0000: load_midi_patches (in /usr/lib/x86_64-linux-gnu/liballeg.so.4.4.3)
==71==    by 0x48B1111: load_midi (in /usr/lib/x86_64-linux-gnu/liballeg.so.4.4.3)
==71== 
==71== LEAK SUMMARY:
==71==    definitely lost: 88 bytes in 3 blocks
==71== 
==71== For lists of detected and suppressed errors, rerun with: -s
==71== ERROR SUMMARY: 3 errors from 3 contexts (suppressed: 2 from 1)
)";

// Only the invalid read is an error here. The other five stacks have "in loss record" in their
// headlines and go to blocks_left, while the banner and the heap and leak summaries have no frame
// under their first line and yield nothing.
TEST(MemcheckLog, SortsErrorsFromBlocksLeftAndReadsTheCount)
{
    MemcheckLog log = parse_memcheck_log(kLog);
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(log.errors.size(), 1u);
    // The paragraph opens with "Thread 3:". Unless the parser stepped past it, the line after it
    // would be no frame and the whole report would be dropped.
    EXPECT_EQ(log.errors[0].headline, "Invalid read of size 4");
    // Both stacks of the error, the block's too.
    EXPECT_EQ(log.errors[0].frames.size(), 4u);
    // This frame is in the second stack, and the bracket after the name ends the match.
    EXPECT_TRUE(log.errors[0].passes_through("MusicInit"));

    // In the order of the log. The third headline speaks of "24 direct, 16 indirect" bytes yet is
    // definite, since only the words "indirectly lost" make a block indirect.
    const LeakKind kinds[] = {LeakKind::Definite, LeakKind::Indirect, LeakKind::Definite,
                              LeakKind::Possible, LeakKind::Reachable};
    ASSERT_EQ(log.blocks_left.size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); i++)
        EXPECT_EQ(log.blocks_left[i].kind, kinds[i]) << log.blocks_left[i].report.headline;
    // Frames are kept without the leading "at" or "by" and the address, so they start with the
    // function's name, as passes_through needs.
    EXPECT_EQ(log.blocks_left[0].report.frames,
              (std::vector<std::string>{
                  "malloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)",
                  "_register_switch_bitmap (in /usr/lib/x86_64-linux-gnu/liballeg.so.4.4.3)",
                  "game_init() (title.cpp:54)"}));
    // This is the number the checker states in its closing line, not a count of the six reports
    // parsed above.
    EXPECT_EQ(log.error_count, 3);
}

TEST(MemcheckLog, AFunctionMatchesByItsWholeName)
{
    MemcheckLog log = parse_memcheck_log(kLog);
    // The last block is the reachable one, whose stack has load_midi_patches and load_midi as
    // separate frames.
    const Report &report = log.blocks_left.back().report;
    EXPECT_TRUE(report.passes_through("load_midi"));
    EXPECT_TRUE(report.passes_through("load_midi_patches"));
    // Both names begin with this, but the next character is "i", neither a space nor a bracket.
    EXPECT_FALSE(report.passes_through("load_mid"));
    Report cpp;
    // A C++ frame has its parameter list right after the name, so here a bracket ends the name,
    // not a space.
    cpp.frames = {"TitleScreen() (title.cpp:88)"};
    EXPECT_TRUE(cpp.passes_through("TitleScreen"));
    EXPECT_FALSE(cpp.passes_through("Title"));
}

// An empty count tells a run that was cut short from one that finished with zero errors.
TEST(MemcheckLog, ARunCutShortHasNoCount)
{
    MemcheckLog log = parse_memcheck_log("==9== Memcheck, a memory error detector\n==9== Command: trails\n");
    EXPECT_FALSE(log.error_count);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(log.blocks_left.empty());
}

}  // namespace
}  // namespace memcheck
