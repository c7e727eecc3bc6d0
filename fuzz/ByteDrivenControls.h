#pragma once

#include "ByteReader.h"
#include "Controls.h"

#include <functional>
#include <string>

// Stand-ins for the window's controls, each behaving as the real one does
// towards the handlers.

struct FakeToolList final : ToolList {
    int index = -1;
    int ItemIndex() const override { return index; }
};

// Raises its change event before returning when the text changes, as the
// window's edit box does.
struct FakeTextBox final : TextBox {
    std::string text;
    std::function<void()> changed;
    std::string Text() const override { return text; }
    void SetText(const std::string& newText) override
    {
        if (newText == text)
            return;
        text = newText;
        if (changed)
            changed();
    }
};

// The user's answer is set before each opening.
struct FakeColorChooser final : ColorChooser {
    bool confirms = false;
    TColor offered = 0;
    TColor confirmed = 0;
    bool Execute() override
    {
        if (confirms)
            confirmed = offered;
        return confirms;
    }
    TColor Color() const override { return confirmed; }
};

// Ticks are events of their own; the timer only says whether they may come.
struct FakeTimer final : PeriodicTimer {
    bool enabled = true;
    void SetEnabled(bool on) override { enabled = on; }
    void SetInterval(int) override {}
};

// Draws from the fuzzer's bytes, within the range the real generator keeps to.
class ByteRandom final : public RandomSource {
public:
    explicit ByteRandom(ByteReader& bytes) : bytes_(bytes) {}
    void Randomize() override {}
    int Random(int n) override { return static_cast<int>(bytes_.u32() % static_cast<unsigned>(n)); }

private:
    ByteReader& bytes_;
};
