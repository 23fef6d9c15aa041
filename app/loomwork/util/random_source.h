#pragma once
// Randomness behind a small interface, so that tests fix the draws.
// The app's source is unseeded and made on first use; tests install a
// seeded one (SeededRandomSource) or their own.

#include <QString>

#include <cstdint>
#include <memory>
#include <random>

namespace quillon {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform in [min, max], both inclusive (min <= max).
    virtual int nextInt(int min, int max) = 0;
};

class SystemRandomSource : public RandomSource {
public:
    int nextInt(int min, int max) override;
};

class SeededRandomSource : public RandomSource {
public:
    explicit SeededRandomSource(std::uint32_t seed) : engine_(seed) {}
    int nextInt(int min, int max) override;

private:
    std::mt19937 engine_;
};

// The random source of the framework utilities.
RandomSource& utilRandom();
void setUtilRandom(std::shared_ptr<RandomSource> source);

// An integer drawn uniformly from min to max inclusive.
int randomInteger(int min, int max);
// A text of randomInteger(minLength, maxLength) letters drawn from "a" to "z".
QString randomString(int minLength, int maxLength);

}  // namespace quillon
