// A generated English-like running text for the benchmarks: a vocabulary of pronounceable words drawn
// with a Zipf-like law ("the" the most frequent), in sentences and lines of about 70 characters.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace orvalis::bench {

namespace fs = std::filesystem;

/// A vocabulary of pronounceable words, drawn with a Zipf-like law, in sentences and lines of about
/// 70 characters: the mix of short frequent and long rare words of running English text.
inline std::vector<std::string> makeVocabulary(std::mt19937_64& random, size_t size)
{
    static const char* const kSyllables[]
        = { "the", "an", "er", "in", "on", "at", "re", "st", "en", "ing", "ed", "or", "al", "ti", "ar", "ou",
              "it", "is", "le", "ve", "co", "de", "ra", "ri", "ro", "li", "la", "ne", "se", "ma", "pe", "to",
              "ch", "sh", "wh", "ly", "ness", "ment", "tion", "ous", "ful", "less", "pro", "con" };
    constexpr size_t kCount = sizeof kSyllables / sizeof kSyllables[0];
    std::vector<std::string> words { "the", "of", "and", "to", "a", "in", "that", "is", "was", "he", "for",
        "it", "with", "as", "his", "on", "be", "at", "by", "I", "had", "not", "are", "but", "from" };
    while (words.size() < size) {
        std::string word;
        const int syllables = 1 + static_cast<int>(random() % 4);
        for (int s = 0; s < syllables; ++s)
            word += kSyllables[random() % kCount];
        words.push_back(std::move(word));
    }
    return words;
}

inline fs::path makeText(const fs::path& folder, size_t bytes)
{
    const fs::path file = folder / "english.txt";
    if (fs::exists(file) && fs::file_size(file) >= bytes)
        return file;
    std::mt19937_64 random(42);
    const auto vocabulary = makeVocabulary(random, 60000);
    // Zipf: rank r is drawn with weight 1/(r+1); sampled through the cumulative table.
    std::vector<double> cumulative(vocabulary.size());
    double sum = 0;
    for (size_t r = 0; r < vocabulary.size(); ++r)
        cumulative[r] = sum += 1.0 / static_cast<double>(r + 1);
    std::uniform_real_distribution<double> uniform(0, sum);

    std::string text;
    text.reserve(bytes + 200);
    size_t lineStart = 0;
    bool sentenceStart = true;
    while (text.size() < bytes) {
        const size_t rank = static_cast<size_t>(
            std::lower_bound(cumulative.begin(), cumulative.end(), uniform(random)) - cumulative.begin());
        std::string word = vocabulary[std::min(rank, vocabulary.size() - 1)];
        if (sentenceStart)
            word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        sentenceStart = false;
        text += word;
        const unsigned p = static_cast<unsigned>(random() % 100);
        if (p < 6) {
            text += '.';
            sentenceStart = true;
        } else if (p < 12) {
            text += ',';
        } else if (p == 12) {
            text += " 1847";
        }
        if (text.size() - lineStart > 70) {
            text += "\r\n";
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return file;
}

} // namespace orvalis::bench
