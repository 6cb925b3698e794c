#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace pondra {

// The scale's numbered functions (command 120) as the remote panel lays them out: pages of keys,
// each key one function number, and what each function accepts.
namespace RemoteFunctions {

// One row of a page: its label and the function of each column (0: no key in that column).
struct Row {
    const char *label; // untranslated, context "pondra"
    QList<int> functions;
};

struct Page {
    const char *title;           // untranslated, context "pondra"
    QList<const char *> columns; // column headers of a grid page; empty for a page of single keys
    QList<Row> rows;
    bool debugOnly = false; // shown only in debug mode
    bool detail = false;    // a sub-page of "Detail Functions"
};

// The pages of a scale of 220 and above: "Standard Functions", then the detail sub-pages.
const QList<Page> &pages220();
// The 18 keys of an older scale: key k is function k. Labels by the mode shown.
enum class OlderMode { Static, WeightWatcher };
QList<Row> olderKeys(OlderMode mode);

inline constexpr int SetDefaults = 255;
inline constexpr int ResetSortCount = 17;
inline constexpr int ResetGroupValues = 18;

// The function's name as a key's label gives it ("Group 2 - Current Day Avg" for a grid key);
// "Function %1" for a number no page names.
QString name(int function);
// The values a write may carry; 0xFFFF is never one of them (it asks for a read).
struct Range {
    int minimum = 0;
    int maximum = 0xFFFE;
    bool contains(qint64 value) const { return value >= minimum && value <= maximum; }
};
Range range(int function);
// Shown with one decimal (the value is in tenths).
bool inTenths(int function);
// A reset key: the panel shows 0 whatever the scale answers.
bool showsZero(int function);
// The value of an access as the panel shows it: tenths with one decimal, resets as 0.
QString display(int function, quint16 value);
// Why `value` cannot be written to `function` (naming the range), or nothing when it can.
std::optional<QString> refusal(int function, qint64 value);

} // namespace RemoteFunctions
} // namespace pondra
