#include "platform/render/sdl/SdlFrame.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace Platform
{
    namespace
    {
        // Occluders smaller than this hide too little to be worth the search.
        constexpr int64_t k_minOccluderArea = 64 * 64;
        // The largest ones are kept: each item is tested against all of them.
        constexpr size_t k_maxOccluders = 24;
        // Past this share of the picture's tiles a frame is drawn whole.
        constexpr int k_wholeFramePercent = 70;

        bool Same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
        // Bitwise, so that a value drawn the same compares the same (and a NaN is never equal to itself).
        bool Same(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
        bool Same(const SDL_Vertex& a, const SDL_Vertex& b)
        {
            return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
                   a.tex_coord.y == b.tex_coord.y && a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
                   a.color.a == b.color.a;
        }

        // The positions, in the list, of a longest run of strictly rising
        // values (the items that kept their order among themselves).
        std::vector<size_t> LongestRising(const std::vector<uint32_t>& values)
        {
            std::vector<size_t> tails;          // position ending the best run of each length
            std::vector<size_t> before(values.size(), SIZE_MAX);
            for (size_t i = 0; i < values.size(); ++i)
            {
                auto at = std::lower_bound(tails.begin(), tails.end(), values[i], [&](size_t p, uint32_t v) { return values[p] < v; });
                if (at != tails.begin()) before[i] = *(at - 1);
                if (at == tails.end()) tails.push_back(i);
                else *at = i;
            }
            std::vector<size_t> run;
            for (size_t p = tails.empty() ? SIZE_MAX : tails.back(); p != SIZE_MAX; p = before[p]) run.push_back(p);
            std::reverse(run.begin(), run.end());
            return run;
        }
    }

    PixelRect PixelRect::Intersection(const PixelRect& o) const
    {
        const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }

    PixelRect PixelRect::Union(const PixelRect& o) const
    {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    void SdlFrame::Clear()
    {
        ops.clear();
        vertices.clear();
        indices.clear();
        items.clear();
        m_occluders.clear();
        m_openItem = UINT32_MAX;
    }

    void SdlFrame::BeginItem(const void* who)
    {
        items.push_back({who, static_cast<uint32_t>(ops.size()), 0, {}});
        m_openItem = static_cast<uint32_t>(items.size() - 1);
    }

    bool SdlFrame::Add(const Op& op)
    {
        if (op.bounds.Empty()) return false;
        ops.push_back(op);
        if (m_openItem != UINT32_MAX)
        {
            Item& item = items[m_openItem];
            ++item.opCount;
            item.bounds = item.bounds.Union(op.bounds);
        }
        return true;
    }

    void SdlFrame::EndItem()
    {
        // An item that draws nothing has nothing to compare.
        if (m_openItem != UINT32_MAX && items[m_openItem].opCount == 0) items.pop_back();
        m_openItem = UINT32_MAX;
    }

    void SdlFrame::Finish()
    {
        m_occluders.clear();
        for (uint32_t i = 0; i < ops.size(); ++i)
            if (ops[i].opaque && ops[i].bounds.Area() >= k_minOccluderArea) m_occluders.push_back({i, ops[i].bounds});
        if (m_occluders.size() > k_maxOccluders)
        {
            std::nth_element(m_occluders.begin(), m_occluders.begin() + k_maxOccluders, m_occluders.end(),
                             [](const Occluder& a, const Occluder& b) { return a.rect.Area() > b.rect.Area(); });
            m_occluders.resize(k_maxOccluders);
        }
    }

    bool SdlFrame::SameOp(const Op& a, const SdlFrame& other, const Op& b) const
    {
        if (a.kind != b.kind || a.mode != b.mode || !(a.colour == b.colour) || a.texture != b.texture || a.stamp != b.stamp ||
            !Same(a.src, b.src) || !Same(a.dst, b.dst) || !(a.clip == b.clip) || a.vertexCount != b.vertexCount || a.indexCount != b.indexCount)
            return false;
        for (uint32_t i = 0; i < a.vertexCount; ++i)
            if (!Same(vertices[a.firstVertex + i], other.vertices[b.firstVertex + i])) return false;
        return a.indexCount == 0 ||
               std::memcmp(&indices[a.firstIndex], &other.indices[b.firstIndex], sizeof(int) * a.indexCount) == 0;
    }

    bool SdlFrame::SameItem(const Item& mine, const SdlFrame& other, const Item& theirs) const
    {
        if (mine.opCount != theirs.opCount || !(mine.bounds == theirs.bounds)) return false;
        for (uint32_t i = 0; i < mine.opCount; ++i)
            if (!SameOp(ops[mine.firstOp + i], other, other.ops[theirs.firstOp + i])) return false;
        return true;
    }

    bool SdlFrame::Hidden(const Item& item) const
    {
        const uint32_t after = item.firstOp + item.opCount;
        return std::any_of(m_occluders.begin(), m_occluders.end(),
                           [&](const Occluder& o) { return o.op >= after && o.rect.Contains(item.bounds); });
    }

    std::vector<PixelRect> SdlFrame::ChangesSince(const SdlFrame& before) const
    {
        if (!(before.picture == picture) || !(before.screen == screen) || !(before.background == background) || picture.Empty())
            return {picture};

        // Items are matched by who made them; a maker seen twice in the last
        // frame matches nothing.
        constexpr uint32_t k_ambiguous = UINT32_MAX;
        std::unordered_map<const void*, uint32_t> earlier;
        earlier.reserve(before.items.size() * 2);
        for (uint32_t i = 0; i < before.items.size(); ++i)
        {
            auto [at, fresh] = earlier.emplace(before.items[i].who, i);
            if (!fresh) at->second = k_ambiguous;
        }
        std::vector<uint32_t> matchedAt;   // for each unchanged item, its place in the last frame
        std::vector<uint32_t> matchedItem; // and its place in this one
        matchedAt.reserve(items.size());
        matchedItem.reserve(items.size());
        for (uint32_t j = 0; j < items.size(); ++j)
        {
            auto at = earlier.find(items[j].who);
            if (at == earlier.end() || at->second == k_ambiguous) continue;
            if (!SameItem(items[j], before, before.items[at->second])) continue;
            matchedAt.push_back(at->second);
            matchedItem.push_back(j);
        }
        // Unchanged items that kept their order among themselves stay as they
        // are drawn; every other one is drawn again, where it was and where it is.
        std::vector<char> keptBefore(before.items.size(), 0), keptNow(items.size(), 0);
        for (size_t p : LongestRising(matchedAt))
        {
            keptBefore[matchedAt[p]] = 1;
            keptNow[matchedItem[p]] = 1;
        }

        const int tile = k_tile;
        const int columns = (picture.w + tile - 1) / tile, rows = (picture.h + tile - 1) / tile;
        std::vector<char> marked(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
        int markedCount = 0;
        auto mark = [&](const PixelRect& area) {
            const PixelRect r = area.Intersection(picture);
            if (r.Empty()) return;
            const int c0 = (r.x - picture.x) / tile, c1 = (r.x + r.w - 1 - picture.x) / tile;
            const int r0 = (r.y - picture.y) / tile, r1 = (r.y + r.h - 1 - picture.y) / tile;
            for (int row = r0; row <= r1; ++row)
                for (int column = c0; column <= c1; ++column)
                {
                    char& cell = marked[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)];
                    markedCount += cell == 0;
                    cell = 1;
                }
        };
        for (uint32_t i = 0; i < before.items.size(); ++i)
            if (!keptBefore[i] && !before.Hidden(before.items[i])) mark(before.items[i].bounds);
        for (uint32_t j = 0; j < items.size(); ++j)
            if (!keptNow[j] && !Hidden(items[j])) mark(items[j].bounds);
        if (markedCount == 0) return {};
        if (static_cast<int64_t>(markedCount) * 100 >= static_cast<int64_t>(columns) * rows * k_wholeFramePercent) return {picture};

        // Runs of marked tiles in each row, a run joined to the one above it
        // when both span the same columns.
        std::vector<PixelRect> regions;
        std::vector<size_t> open;    // regions that reach the row above, by their place
        std::vector<size_t> nextOpen;
        for (int row = 0; row < rows; ++row)
        {
            nextOpen.clear();
            for (int column = 0; column < columns;)
            {
                const char* cells = &marked[static_cast<size_t>(row) * static_cast<size_t>(columns)];
                if (!cells[column])
                {
                    ++column;
                    continue;
                }
                int end = column;
                while (end < columns && cells[end]) ++end;
                const PixelRect run = PixelRect{picture.x + column * tile, picture.y + row * tile, (end - column) * tile, tile}.Intersection(picture);
                auto above = std::find_if(open.begin(), open.end(), [&](size_t r) { return regions[r].x == run.x && regions[r].w == run.w; });
                if (above != open.end())
                {
                    regions[*above].h = run.y + run.h - regions[*above].y;
                    nextOpen.push_back(*above);
                }
                else
                {
                    regions.push_back(run);
                    nextOpen.push_back(regions.size() - 1);
                }
                column = end;
            }
            std::swap(open, nextOpen);
        }

        // SDL stretches a picture from the part that shows, so a stretched
        // copy drawn again must be drawn whole to come out the same.
        std::vector<uint32_t> wholeOps;
        for (uint32_t i = 0; i < ops.size(); ++i)
            if (ops[i].whole) wholeOps.push_back(i);
        for (PixelRect& region : regions)
        {
            for (bool grown = true; grown;)
            {
                grown = false;
                for (uint32_t i : wholeOps)
                {
                    const PixelRect& b = ops[i].bounds;
                    if (!region.Overlaps(b) || region.Contains(b)) continue;
                    region = region.Union(b).Intersection(picture);
                    grown = true;
                }
            }
        }
        return regions;
    }
}
