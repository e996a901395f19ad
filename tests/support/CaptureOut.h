// A log device that keeps everything it is told, for tests that check the
// engine's messages.
#pragma once

#include <string>

#include "engine/core/TextOutDevice.h"

class CaptureOut : public CTextOutDevice {
public:
    std::string text;

protected:
    void Serialize(FORMAT, const char* sz) override { text += sz; }
};
