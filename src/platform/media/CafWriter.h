#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace platform::media {

// Writes interleaved signed 16-bit PCM into a Core Audio Format (.caf) file
// through libavformat, unconverted. Used by one thread at a time.
class CafWriter {
public:
    // Creates the file; throws PlatformError.
    static std::unique_ptr<CafWriter> create(const QString& path, int sampleRate, int channels);
    ~CafWriter(); // closes the file when close() was not called

    CafWriter(const CafWriter&) = delete;
    CafWriter& operator=(const CafWriter&) = delete;

    // Appends frames (one sample per channel each); false when they were not written.
    bool write(const int16_t* samples, int64_t frames);

    // Completes and closes the file; true when every write and the close succeeded.
    bool close();

    int sampleRate() const;
    int channels() const;

private:
    struct State;
    explicit CafWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace platform::media
