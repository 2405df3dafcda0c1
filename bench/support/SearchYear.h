#pragma once

#include <cstddef>
#include <filesystem>

namespace quillmere::bench {

// A data folder whose database holds about a million search documents: a year (2024, Europe/Berlin,
// 08:00 to 18:00 every day) of very heavy use with every kind of record. Words follow a Zipf
// distribution over a made-up vocabulary of 20,000 words, among which stand a few real ones at fixed
// ranks, so a search has terms of known weight. The content is the same on every run.
class SearchYear {
public:
    static constexpr int spanCount = 630'000;
    static constexpr int screenshotCount = 300'000;
    static constexpr int markedCount = 3'650;
    static constexpr int noteCount = 10'000;
    static constexpr int voiceCount = 5'000;
    static constexpr int meetingCount = 4'000; // each with a digest
    static constexpr int clipCount = 20'000;   // each with a digest

    // A word at vocabulary rank 100: in about one screen description of eleven.
    static constexpr const char* commonWord = "budget";
    // Ranks 150 and 60: each common, together in fewer documents.
    static constexpr const char* pairedWords = "quarterly report";
    // Outside the vocabulary: in exactly `rareCount` screen descriptions.
    static constexpr const char* rareWord = "zanzibar";
    static constexpr int rareCount = 20;

    // Fills the database of an existing, empty folder, with every text hash filled.
    static void build(const std::filesystem::path& folder);

    // The folder of one such year, built on first use and shared by later callers of the same run: in a
    // temporary folder removed when the program ends, or, when the environment names one in
    // QUILLMERE_SEARCH_YEAR, in that folder, kept and reused by later runs.
    static const std::filesystem::path& shared();
};

} // namespace quillmere::bench
