// Speed of our RAR extraction against Debian's unar on the same archives: the largest sample
// archives and a generated multi-megabyte one. Each archive gets an "ours" and a "unar"
// benchmark (wall-clock, one whole extraction per iteration); at the end the ratio
// unar / ours is printed, once raw and once with unar's start-up time (measured on a tiny
// archive) taken off. Built as a target only: run it by hand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "archive/rar/rar_reader.h"
#include "archive/rar/rar20_test_compressor.h"
#include "archive/rar/rar_test_content.h"

namespace {

using namespace rar_test;

// The label also keys the results: main registers "ours/" and "unar/" plus the label, then looks
// up the same two strings after the run. Two subjects with the same label would therefore share
// one result.
struct Subject {
    std::string label;
    std::string path;
};

// The archive is listed once before the timed loop, so listing costs nothing in the figures. Each
// iteration then extracts every listed entry by name, passing the path anew for each one.
void extract_with_reader(benchmark::State& state, const std::string& path)
{
    std::vector<rar::RarEntry> list;
    rar::list_rar_archive(list, path);
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (const rar::RarEntry& e : list) {
            rar::RarExtraction result;
            if (!rar::extract_rar_entry(path, e.name, 64u << 20, result)) {
                // An error here also keeps the run out of RecordingReporter::seconds, so main
                // prints no row for this archive. SkipWithError does not leave the loop by itself,
                // hence the return.
                state.SkipWithError(("cannot extract " + e.name).c_str());
                return;
            }
            bytes += result.produced;
            // Makes the compiler treat the extracted bytes as used, so it cannot drop work whose
            // result nobody reads.
            benchmark::DoNotOptimize(result.data.data());
        }
    }
    // The sum covers all iterations, not one; the library divides it by the elapsed time to report
    // bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void extract_with_unar(benchmark::State& state, const std::string& path, const std::filesystem::path& out)
{
    // Every iteration unpacks into the same directory, so -f is needed to overwrite the files of
    // the previous one without asking. The single quotes let paths contain spaces.
    std::string command = "unar -q -f -D -o '" + out.string() + "' '" + path + "' >/dev/null 2>&1";
    for (auto _ : state) {
        // std::system starts a shell and then unar, so every iteration pays for process start as
        // well as extraction. The start-up benchmark in main measures that share.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("unar failed");
            return;
        }
    }
}

// Collects the real time per iteration of every benchmark run.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    // Stores each good run before handing all of them to the base class, which still prints the
    // usual console table.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0) {
                std::string name = run.benchmark_name();
                // UseRealTime makes the library append this suffix to the name. Cutting it off
                // turns "ours/lz_window_wrap.rar/real_time" back into "ours/lz_window_wrap.rar",
                // the key main looks up.
                const std::string suffix = "/real_time";
                if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                    name.resize(name.size() - suffix.size());
                }
                // The adjusted time is per iteration in the run's own unit. For milliseconds the
                // multiplier is 1000, so 250 becomes 0.25 seconds. A later run of the same name
                // replaces the earlier value.
                seconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TempDir dir;
    TempDir unar_out;
    std::vector<Subject> subjects;
    std::filesystem::path fixtures = ZARN_SHARED_FIXTURES;
    for (const char* name : {"rar-made/lz_window_wrap.rar", "rar-made/lz_all_symbols.rar",
                             "rar/jr_BoatModernEnglish-audio-text-unpack20.rar",
                             "rar/jr_BoatModernEnglish-regular-unpack20.rar"}) {
        if (std::filesystem::exists(fixtures / name)) {
            subjects.push_back({std::filesystem::path(name).filename().string(), (fixtures / name).string()});
        } else {
            std::fprintf(stderr, "sample %s not found, left out\n", name);
        }
    }
    {
        // About 6 MiB: text, mixed data with far copies, and a stretch of stereo audio.
        Bytes content = text_content(2 << 20, 1);
        append(content, mixed_content(3 << 20, 2));
        Bytes audio = audio_content(1 << 20, 2, 3);
        // Must be taken before the audio is appended: it marks where the first block of the
        // archive ends and the audio block begins.
        size_t lz = content.size();
        append(content, audio);
        CompressOptions options;
        options.table_change_every = 30000;
        Bytes archive = make_rar20_archive({{"generated.bin", content, {{false, 1, lz}, {true, 2, audio.size()}}}},
                                           false, options);
        subjects.push_back({"generated_6MiB", dir.write("generated.rar", archive)});
    }
    // Ten stored bytes leave unar almost nothing to unpack, so its time on this archive is nearly
    // all start-up.
    std::string tiny = dir.write("tiny.rar", make_archive({stored_entry("t.txt", Bytes(10, 't'))}));

    // The shell returns a non-zero status when it cannot find unar, so this one check covers both
    // a missing and a failing program.
    bool have_unar = std::system("unar -v >/dev/null 2>&1") == 0;
    for (const Subject& s : subjects) {
        benchmark::RegisterBenchmark(("ours/" + s.label).c_str(), extract_with_reader, s.path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (have_unar) {
            // Real time matters most here: unar works in a child process, whose CPU time would not
            // show in this process's own.
            benchmark::RegisterBenchmark(("unar/" + s.label).c_str(), extract_with_unar, s.path, unar_out.path)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    if (have_unar) {
        benchmark::RegisterBenchmark("unar/start-up (tiny stored archive)", extract_with_unar, tiny, unar_out.path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    } else {
        std::fprintf(stderr, "unar not installed: only our timings\n");
    }

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Without a start-up figure, for instance when a benchmark filter left it out, 0 is taken off
    // and the last two columns agree.
    double startup = reporter.seconds.count("unar/start-up (tiny stored archive)")
                         ? reporter.seconds["unar/start-up (tiny stored archive)"]
                         : 0;
    std::printf("\n%-52s %12s %12s %10s %16s\n", "archive", "ours ms", "unar ms", "unar/ours", "minus start-up");
    for (const Subject& s : subjects) {
        auto ours = reporter.seconds.find("ours/" + s.label);
        auto theirs = reporter.seconds.find("unar/" + s.label);
        // A row needs both sides. One is absent when unar is not installed, when a run ended in an
        // error or when a filter excluded it.
        if (ours == reporter.seconds.end() || theirs == reporter.seconds.end()) {
            continue;
        }
        // Ratios above 1 mean our reader is faster. With ours at 20 ms, unar at 100 ms and
        // start-up at 40 ms, the columns show 5.00 and (100 - 40) / 20 = 3.00.
        std::printf("%-52s %12.3f %12.3f %10.2f %16.2f\n", s.label.c_str(), ours->second * 1e3, theirs->second * 1e3,
                    theirs->second / ours->second, (theirs->second - startup) / ours->second);
    }
    return 0;
}
