/*
 * Generates sample bytes from a seeded generator, so a test can get the same content again from
 * the same size and seed. Text, runs and mixed content grow piece by piece until they reach the
 * size and are then cut, so the last piece may be incomplete. Audio is computed directly, one byte
 * per position.
 */
#include "archive/rar/rar_test_content.h"

#include <cmath>
#include <random>
#include <string>

namespace rar_test {

// Words repeat often, and about one in seven gets a number from 0 to 999 attached, which breaks up
// otherwise equal matches.
std::vector<uint8_t> text_content(size_t size, uint32_t seed)
{
    static const char* const WORDS[] = {"cartridge", "MSX", "image", "the", "of", "ROM", "collection",
                                        "a", "known", "name", "archive", "member", "and", "RAR",
                                        "window", "table", "\n", ", ", "game", "1985", "Konami"};
    std::mt19937 random(seed);
    std::vector<uint8_t> out;
    while (out.size() < size) {
        std::string word = WORDS[random() % (sizeof WORDS / sizeof WORDS[0])];
        if (random() % 7 == 0) {
            word += std::to_string(random() % 1000);
        }
        word += ' ';
        out.insert(out.end(), word.begin(), word.end());
    }
    out.resize(size);
    return out;
}

// Runs are 1 to 400 bytes long, and neighbours may draw the same value and merge into a longer
// one.
std::vector<uint8_t> run_content(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> out;
    while (out.size() < size) {
        uint8_t value = static_cast<uint8_t>(random());
        size_t run = 1 + random() % 400;
        out.insert(out.end(), run, value);
    }
    out.resize(size);
    return out;
}

// The copy cases add nothing while the output is too short for them; the loop then draws again,
// and noise or text gets it started.
std::vector<uint8_t> mixed_content(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> out;
    while (out.size() < size) {
        switch (random() % 4) {
        case 0:  // noise
            for (size_t n = 1 + random() % 300; n > 0; --n) {
                out.push_back(static_cast<uint8_t>(random()));
            }
            break;
        case 1:  // a copy from anywhere earlier
            if (out.size() > 16) {
                size_t from = random() % out.size();
                size_t n = 2 + random() % 600;
                for (size_t i = 0; i < n; ++i) {
                    // Reading by index from the growing vector allows the copy to overlap its own
                    // output: starting at the last byte repeats that byte n times.
                    out.push_back(out[from + i]);
                }
            }
            break;
        case 2:  // a copy from close by
            if (out.size() > 300) {
                // Starts 1 to 300 bytes back; the check for more than 300 bytes keeps the index
                // from going below zero.
                size_t from = out.size() - 1 - random() % 300;
                for (size_t n = 2 + random() % 40; n > 0; --n) {
                    out.push_back(out[from++]);
                }
            }
            break;
        default: {  // a little text
            std::vector<uint8_t> text = text_content(20 + random() % 200, static_cast<uint32_t>(random()));
            out.insert(out.end(), text.begin(), text.end());
        }
        }
    }
    out.resize(size);
    return out;
}

// Samples are interleaved: with 2 channels, byte 5 is sample 2 of channel 1. Each channel has its
// own pitch and phase. `channels` must be at least 1 because it is used as a divisor.
std::vector<uint8_t> audio_content(size_t size, uint32_t channels, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; ++i) {
        size_t channel = i % channels;
        double t = static_cast<double>(i / channels);
        double wave = 60 * std::sin(t * (0.02 + 0.013 * static_cast<double>(channel))) +
                      30 * std::sin(t * 0.0037 + static_cast<double>(channel));
        int noise = static_cast<int>(random() % 5) - 2;
        // The waves reach at most 60 + 30 and the noise 2, so values stay within 128 - 92 = 36 and
        // 128 + 92 = 220 and the cast does not wrap.
        out[i] = static_cast<uint8_t>(128 + static_cast<int>(wave) + noise);
    }
    return out;
}

}  // namespace rar_test
