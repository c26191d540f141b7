#pragma once

// The whole-degree sine, cosine and tangent tables, 0..360 inclusive. The
// engine's radian is built on pi = 3.14, so sin[180] is 0.0015925, not 0:
// the tables agree with each other and with Vec::heading, not with the
// mathematical functions.
class TArc {
public:
    static TArc* instance();
    virtual ~TArc();
    TArc(const TArc&) = delete;
    TArc& operator=(const TArc&) = delete;

    float sin(int degrees) const { return sinTable[degrees]; }
    float cos(int degrees) const { return cosTable[degrees]; }
    float tan(int degrees) const { return tanTable[degrees]; }
    // One turn of correction: inputs from -360 to 720 come out as 0..360.
    int wrap(int degrees) const;
    float toRadians(float degrees) const;

    int count = 360;
    int half = 180;
    float sinTable[361];
    float cosTable[361];
    float tanTable[361];

private:
    TArc();
};
