// SPDX-License-Identifier: MIT
// Writes the window's layout as JSON to the file named by its argument, for
// the Python scripts that drive the real window from outside: they take every
// place and size from it rather than keeping copies of their own.

#include "Unit1Landmarks.h"
#include "Unit1Layout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdio>

namespace {

QJsonObject rectangle(int left, int top, int width, int height)
{
    return {{"left", left}, {"top", top}, {"width", width}, {"height", height}};
}

// Image1 and ListBox1 have a null Text, so their objects carry no "text" key and a reader must
// allow for its absence. FontHeight is not written out. For the two labels the size is the
// designed one, 148 by 37 for Label1, while the window resizes them to fit their text.
QJsonObject placement(const Unit1Layout::Placement& p)
{
    QJsonObject object = rectangle(p.Left, p.Top, p.Width, p.Height);
    if (p.Text)
        object.insert("text", QString::fromUtf8(p.Text));
    return object;
}

} // namespace

int main(int argc, char** argv)
{
    namespace L = Unit1Layout;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.json\n", argv[0]);
        return 2;
    }
    QJsonArray items;
    for (const char* item : L::ListBox1Items)
        items.append(QString::fromUtf8(item));
    // Controls are listed by hand, so a Placement added to the layout reaches the scripts only
    // once it is named here too. The order of entries does not matter, since QJsonObject keeps its
    // keys sorted.
    const QJsonObject layout{
        {"frame", rectangle(L::OuterFrame.left(), L::OuterFrame.top(), L::OuterFrame.width(),
                            L::OuterFrame.height())},
        {"caption", QString::fromUtf8(L::Caption)},
        {"controls", QJsonObject{{"Image1", placement(L::Image1)},
                                 {"Label1", placement(L::Label1)},
                                 {"Label2", placement(L::Label2)},
                                 {"Button1", placement(L::Button1)},
                                 {"RadioButton1", placement(L::RadioButton1)},
                                 {"RadioButton2", placement(L::RadioButton2)},
                                 {"Button2", placement(L::Button2)},
                                 {"ListBox1", placement(L::ListBox1)},
                                 {"Edit1", placement(L::Edit1)}}},
        {"list_items", items},
        {"list_item_height", L::ListBox1ItemHeight},
        {"list_frame", Unit1Landmarks::ListBox1Frame},
        {"colour_dialog_title", QString::fromUtf8(Unit1Landmarks::ColourDialogTitle)},
    };
    QFile out(QString::fromLocal8Bit(argv[1]));
    // The tests run in order and stop at the first failure. QFile buffers its writes, so a full
    // disk may show only at the flush; leaving that to the destructor would lose the error and
    // still return 0. A failure after opening leaves the earlier contents already truncated.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(layout).toJson()) < 0 || !out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
