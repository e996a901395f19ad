// CTakeoffZone: the zone at the end of a run-up where a track event's action
// counts (the long jump's take-off, the javelin's release), and the range the
// action earns there. The long jump and the javelin share it.
//
// Geometry, in track units with p the athlete's look-ahead position: the zone
// runs from Z0 = length - begin to Z1 = length - end, and the ideal point is
// I = Z0 + ideal. The configuration's three values (g_<P>_Begin<Word>Zone,
// g_<P>_End<Word>Zone, g_<P>_Ideal<Word>Point, Word "Jump" or "Throw") are
// checked when read: end < begin, 0 < ideal < begin - end, begin < 800 (the
// camera's rule is periodic in 800 units); a value outside is logged once and
// replaced, so the divisions of the factor rule never approach zero.
//
// Range = factor(position) x frame(n) x power(level) x r, with r a random
// factor between g_<P>_RangeMultiplierMin and ...Max. The factor is
// RangeFactor(1 + k), k = floor(20 (p - Z0) / (I - Z0)), from Z0 up to I and
// RangeFactor(21 + k), k = floor(20 (p - I) / (Z1 - I)), from I to Z1; the
// range is 0 outside the zone and at level 0. A frame index outside the
// event's frame table is clamped to it. Best() is the true largest range the
// tables allow (the screen scale divides by it); it is 0 when the tables
// hold nothing above 0, and the callers then use the scale's minimum.
#pragma once

class CContestHost;

class CTakeoffZone {
public:
    enum { POWER_COUNT = 12, FRAME_MAX = 16, FACTOR_COUNT = 41 };
    enum { BEFORE = 0, INSIDE = 1, PAST = 2 };

    CTakeoffZone();

    // Reads the zone, the tables and the random factor's range of prefix
    // szPrefix ("JU") with the zone word szWord ("Jump"); nFrames entries of
    // the frame table (1 to FRAME_MAX). Logs a fixed value to the host's log.
    // Returns the number of values fixed.
    int Read(CContestHost* pHost, const char* szPrefix, const char* szWord, int nFrames);
    // Places the zone before the track's end at fTrackLength.
    void Place(float fTrackLength);

    float Begin() const { return m_fZ0; }
    float End() const { return m_fZ1; }
    float Ideal() const { return m_fIdeal; }
    // Where p lies: BEFORE (p <= Z0), INSIDE, PAST (p >= Z1).
    int Where(float p) const;
    // The position factor at p; 0 outside [Z0, Z1].
    float Factor(float p) const;
    // The frame table's entry of run-cycle frame nFrame (clamped).
    float FrameFactor(int nFrame) const;
    // The range before scaling, with r the random factor.
    float Range(float p, unsigned int nLevel, int nFrame, float r) const;
    // A random factor between the configured minimum and maximum, from a
    // 15-bit random number.
    float RandomFactor(int nRandom15) const;
    float Best() const;

    float m_afPower[POWER_COUNT];
    float m_afFrame[FRAME_MAX];
    float m_afFactor[FACTOR_COUNT];
    int m_nFrames;
    float m_fBeginZone, m_fEndZone, m_fIdealPoint;
    float m_fMulMin, m_fMulMax;

private:
    float m_fZ0, m_fZ1, m_fIdeal;
};
