#pragma once
// The default microphone. Captured blocks arrive as PlatformEvent::MicBlock on
// the event queue, on the one thread, never by a callback of the device.

namespace rt {

enum class MicPermission { Unknown, Granted, Denied };

class Microphone {
public:
    virtual ~Microphone() = default;

    virtual MicPermission permission() const = 0;
    // Asks the platform; the answer comes later as PlatformEvent::MicPermission.
    virtual void requestPermission() = 0;
    // False when the device has no microphone at all.
    virtual bool available() const = 0;
    // Whether the default microphone opens now, tried for the user about to
    // capture (the recorder's set-up): false when none is listed, there is
    // no audio system at all, or the one listed refuses to open. Where that
    // is said to the terminal, it is said here. Until the permission is
    // granted nothing is tried, and it gives true: the answer decides (a
    // refusal shows nothing). A platform that cannot tell says available().
    virtual bool opens() { return available(); }

    // Silence level 0..100 (0: nothing counts as silence), gain 0..100 (50 is
    // unity), rate in kHz (44 means 44,100 samples a second).
    virtual void setSilenceLevel(double level) = 0;
    virtual void setGain(double gain) = 0;
    virtual void setRate(int kiloHertz) = 0;

    // Starts and stops the delivery of blocks of mono 32-bit float samples.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool capturing() const = 0;
    // Gives the device up when its user is done with it (the recorder
    // closing): capture stops, and nothing of the device stays open, so no
    // recording light stays on. The next use asks for the permission again
    // and opens the device afresh. A platform whose stop already closes the
    // device needs nothing more.
    virtual void release() { stop(); }
};

}  // namespace rt
