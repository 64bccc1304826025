#pragma once

// How one meter moves: the bar jumps up to each new peak at once and falls
// back at a steady rate; a hold mark stays at the highest recent peak for a
// moment, then falls the same way, never below the bar. Levels are in dBFS
// (a full-scale sine's peak is 0), from the floor (an empty bar) to 0 (a full
// one). Pure arithmetic, on the thread that draws.
class PeakBallistics {
public:
    // The bottom of the scale: quieter counts as silence.
    static constexpr double kFloorDb = -60.0;
    // The top: a peak over full scale (the sum is limited after the meter)
    // shows as full.
    static constexpr double kCeilingDb = 0.0;
    // How long the hold mark stays at a peak before it falls.
    static constexpr double kHoldMs = 1500.0;
    // How fast the bar and, after its hold, the mark fall.
    static constexpr double kFallDbPerSecond = 20.0;

    // A new look: `peak` (full scale 1) is the loudest sample of the
    // `elapsedMs` since the previous one.
    void update(float peak, double elapsedMs);
    // Back to silence, the hold forgotten.
    void reset();

    double levelDb() const { return levelDb_; }
    double holdDb() const { return holdDb_; }

    // A peak in dBFS, between the floor and the ceiling.
    static double toDb(float peak);
    // How much of the bar a level fills, 0 to 1, even in dB.
    static double fraction(double db);

private:
    double levelDb_ = kFloorDb;
    double holdDb_ = kFloorDb;
    double holdAgeMs_ = 0; // since the mark was set at a peak
};
