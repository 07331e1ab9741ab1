#pragma once

#include <QString>

namespace qzn {

// The organ series as the main window holds it in OrganSeries.
namespace Series {
constexpr int All = 0;
constexpr int SU = 1;
constexpr int A = 2;
constexpr int E = 3;
constexpr int Count = 4;
}  // namespace Series

// The five filter buttons of the button bar, by index.
namespace Filter {
constexpr int AllFiles = 0;
constexpr int Presets = 1;
constexpr int Music = 2;
constexpr int Mp3 = 3;
constexpr int Midi = 4;
constexpr int Count = 5;
}  // namespace Filter

// The file-list pattern of a filter button under an organ series. The same text serves
// both lists: the thumbdrive's numbered names and the computer's series extensions each
// have their own entries, which find nothing on the other side. Throws RuntimeError 9 for
// a button or series outside the table.
QString filterPattern(int button, int series);

}  // namespace qzn
