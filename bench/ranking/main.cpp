// bench_ranking [rounds]: ranks the 2,000 release files of one season pack `rounds` times
// (default 1,000) and prints the time per ranking beside the goal: well inside one frame at
// 60 Hz, since the download sheet and the stream launcher rank on the event loop.

#include "core/stream/release_ranking.h"

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int kFiles = 2000;
constexpr int kDefaultRounds = 1000;
constexpr double kGoalMs = 16.0;

// A season pack as the service lists it: every episode in several copies, from many encoders,
// in every resolution and codec, with remuxes, captures, 10-bit encodes, bracketed tags and
// names without an extension.
QList<DownloadFile> seasonPack()
{
    std::mt19937 random(2555);
    const auto pick = [&random](const auto &list) {
        return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
    };
    const char *const resolutions[] = {"2160p", "1080p", "1080p", "720p", "576p", "480p", "4K", ""};
    const char *const sources[] = {"BluRay", "WEB-DL", "WEBRip", "HDTV", "BluRay.REMUX", "HDCAM", "WEB", "DVDRip"};
    const char *const codecs[] = {"x264", "x265", "H.264", "HEVC.10bit", "AV1", "XviD", ""};
    const char *const groups[] = {"-Pahe", "-PSA", "-GalaxyRG", "-[YTS.MX]", "-NTb", "-FLUX", "-RARBG [eztv]", "-WEBRip", ""};
    const char *const extras[] = {"", "", ".HDR", ".DV", ".EXTENDED", ".DDP5.1", ".MULTI", ".Hi10P"};
    const char *const extensions[] = {".mkv", ".mkv", ".mp4", ".avi", ""};

    QList<DownloadFile> files;
    for (int i = 0; i < kFiles; ++i) {
        const int episode = i % 24 + 1;
        DownloadFile f;
        f.id = i + 1;
        f.fileName = QStringLiteral("The.Long.Show.S02E%1.%2.%3.%4%5%6%7")
                         .arg(episode, 2, 10, QLatin1Char('0'))
                         .arg(QLatin1StringView(pick(resolutions)), QLatin1StringView(pick(sources)),
                              QLatin1StringView(pick(codecs)), QLatin1StringView(pick(extras)),
                              QLatin1StringView(pick(groups)), QLatin1StringView(pick(extensions)));
        if (i % 3 == 0)
            f.resolutionLabel = QLatin1StringView(pick(resolutions));
        f.sizeBytes = std::uniform_int_distribution<qint64>(200'000'000, 9'000'000'000)(random);
        f.engSubtitle = i % 4 == 0;
        f.isHdr = i % 17 == 0;
        f.lowTrust = i % 29 == 0;
        if (i % 5 != 0)
            f.source = QLatin1StringView(pick(sources));
        if (i % 11 != 0) {
            f.channelId = 100 + i % 7;
            f.messageId = 5000 + i;
        } else if (i % 2 == 0) {
            f.telegramUrl = QStringLiteral("https://t.me/c/1/%1").arg(i);
        }
        if (i % 2 == 0)
            f.durationSeconds = std::uniform_int_distribution<qint64>(1200, 3600)(random);
        files.append(f);
    }
    return files;
}

// CPU time of this process: on a busy machine the wall clock also counts other programs' turns.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
    const QList<DownloadFile> files = seasonPack();

    // One ranking outside the clock: the patterns compile on first use.
    qint64 checksum = rankedForDownload(files, 45).first().id;

    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuMs();
    for (int round = 0; round < rounds; ++round)
        checksum += rankedForDownload(files, 45).first().id;
    const double totalMs = double(timer.nsecsElapsed()) / 1e6;
    const double cpuPerRanking = (cpuMs() - cpuStart) / rounds;
    const double perRanking = totalMs / rounds;

#ifndef QUINTARO_BUILD_TYPE
#define QUINTARO_BUILD_TYPE ""
#endif
    std::printf("release ranking (%s build): %d files, %d rankings, %.1f ms in all\n",
                *QUINTARO_BUILD_TYPE ? QUINTARO_BUILD_TYPE : "unnamed", kFiles, rounds, totalMs);
    std::printf("per ranking: %.3f ms wall, %.3f ms CPU (goal: well under %.0f ms; %.0f%% of it)\n",
                perRanking, cpuPerRanking, kGoalMs, 100.0 * perRanking / kGoalMs);
    std::printf("(checksum %lld)\n", static_cast<long long>(checksum));
    return 0;
}
