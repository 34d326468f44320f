/*
 * Finds the curve point for a cursor position and picks which channel mark a vertical position
 * snaps to.
 */
#include "trace/CurveMarks.h"

#include <algorithm>

std::optional<MarkHit> FindMarkFrom(const std::vector<CurvePoint>& list, int position, int leftEdgeOffset,
                                    int plotWidth) {
    const auto found =
        std::find_if(list.begin(), list.end(), [position](const CurvePoint& p) { return p.x >= position; });
    if (found == list.end())
        return std::nullopt;
    MarkHit hit{found->x - leftEdgeOffset, found->y, found->index};
    // A point beyond the plot falls back to the one before it; when it is the first point, only
    // its x is clamped.
    if (hit.x > plotWidth) {
        if (found == list.begin())
            hit.x = plotWidth;
        else {
            const CurvePoint& previous = *(found - 1);
            hit = {previous.x - leftEdgeOffset, previous.y, previous.index};
        }
    }
    return hit;
}

void SortChannelMarks(std::vector<std::pair<int, int>>& marks) {
    // Stable sort keeps the given order of marks with equal y.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::optional<int> ChooseSnapChannel(std::vector<std::pair<int, int>> candidates, int y) {
    if (candidates.empty())
        return std::nullopt;
    SortChannelMarks(candidates);
    // With y values 10 and 20, y=14 picks the first (28<30); y=15 falls through to the last.
    for (size_t k = 0; k + 1 < candidates.size(); ++k) {
        // Twice the midpoint, so odd sums split exactly.
        if (2 * y < candidates[k].first + candidates[k + 1].first)
            return candidates[k].second;
    }
    return candidates.back().second;
}
