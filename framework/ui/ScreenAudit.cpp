/*
 * Examines the screen as it is laid out and drawn now and returns its faults, each with the path
 * of the object concerned. See runs first and gathers the draw list, the controls and the marked
 * objects, which the later checks read. The index of a draw item links them: a higher index is
 * drawn later and lies on top, and an index below m_cover is hidden by a full-screen cover.
 * Placement is checked with rectangles in screen pixels, while contrast and show-through are
 * measured on frames that the renderer captures with some graphics left out or recoloured.
 */
#include "framework/ui/ScreenAudit.h"

#include "framework/util/ILocalisedTexts.h"
#include "platform/core/Screen.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenMarks.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLines.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UILayer.h"
#include "platform/ui/UITraits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace CoreFramework
{
    using namespace Platform;

    namespace
    {
        // Screen pixels by which edges may meet or cross without a fault
        // (rounding, a border drawn on the edge).
        constexpr float k_slack = 2;
        // Less than this of the screen showing through is an edge's rounding.
        constexpr double k_showThroughShare = 0.002;
        // A pixel shows what lies under it when a dark and a light ground
        // under it differ by more than this in its channels together (the
        // page's own alpha below about 0.985).
        constexpr int k_showThroughDifference = 12;
        // A pixel is a core of a character where the text covers this much of it.
        constexpr int k_coreCoverage = 153;
        // Fewer core pixels than this: the text does not show (covered).
        constexpr size_t k_minCorePixels = 6;
        // Opacity up to this counts as not shown. It lies just above one step of an 8-bit channel,
        // 1/255 or about 0.0039.
        constexpr float k_invisible = 0.004f;
        // The spacing of the points at which a cover is asked to take the pointer.
        constexpr float k_coverStep = 16;

        // A draw item with its place on the screen worked out. m_seen holds these in draw order,
        // so an index means the same in both lists. If the graphic has no RectTransform, shows
        // stays false.
        struct Seen
        {
            UI::DrawItem item;
            Rect bounds;  // on the screen
            Rect visible; // within its masks
            bool shows = false;
        };

        // The upright box around the four corners, so a turned rectangle gets a larger one: a
        // square of 100 by 100 turned by 45 degrees gives about 141 by 141.
        Rect BoundsOf(const std::array<Vector3, 4>& c)
        {
            float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
            for (const Vector3& p : c)
            {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            return Rect(x0, y0, x1 - x0, y1 - y0);
        }

        // Sizes are held at zero when the rectangles do not meet: x from 0 to 10 against 20 to 30
        // gives a width of 0. The height may still be positive then, so callers have to test both.
        Rect Intersection(const Rect& a, const Rect& b)
        {
            const float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
            const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
            return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }

        // Each edge is lenient by k_slack: within an outer rectangle starting at 0, an inner one
        // may start at -2 but not at -3.
        bool Contains(const Rect& outer, const Rect& inner)
        {
            return outer.XMin() <= inner.XMin() + k_slack && outer.YMin() <= inner.YMin() + k_slack && outer.XMax() >= inner.XMax() - k_slack &&
                   outer.YMax() >= inner.YMax() - k_slack;
        }

        Rect ScreenRect() { return Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())); }

        // An object counts as under itself, which the callers need to leave out an object's own
        // graphic along with its children's.
        bool IsUnder(const GameObject* object, const GameObject* ancestor)
        {
            for (const GameObject* p = object; p; p = p->GetParent())
                if (p == ancestor) return true;
            return false;
        }

        // Whole rounds to the nearest number, for sizes and edges; Pixel rounds down, to name the
        // pixel that holds a point. For 10.5 they give 11 and 10.
        std::string Whole(float value) { return std::to_string(static_cast<long>(std::lround(value))); }
        std::string Pixel(float value) { return std::to_string(static_cast<long>(std::floor(value))); }

        std::string Where(const Rect& rect)
        {
            return "(" + Whole(rect.XMin()) + ", " + Whole(rect.YMin()) + ") to (" + Whole(rect.XMax()) + ", " + Whole(rect.YMax()) + ")";
        }

        std::string Hex(Color32 c)
        {
            // Room for the hash sign, six digits and the terminating zero.
            char text[8];
            std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
            return text;
        }

        // The label's text as shown, short enough for a line of a report.
        std::string Quoted(const UI::Label& label)
        {
            std::string text = label.GetParsedText();
            std::replace(text.begin(), text.end(), '\n', ' ');
            if (text.size() > 40)
            {
                // Counted in bytes: 37 and three dots make 40. The loop steps back over UTF-8
                // continuation bytes so that no character is split: if byte 37 is the third of a
                // three-byte character, the cut moves to 35, where that character begins.
                size_t cut = 37;
                while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
                text = text.substr(0, cut) + "...";
            }
            return "'" + text + "'";
        }

        // Undoes the sRGB curve, because luminance is a sum of linear light. Channel 128 gives
        // about 0.216, not 0.5.
        double Linear(uint8_t channel)
        {
            const double c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }

        // The weights add up to 1, so black gives 0 and white gives 1.
        double Luminance(Color32 c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

        bool HasPicture(const UI::Image& image) { return image.GetSprite() && image.GetSprite()->GetTexture(); }

        // The object that a press on `hit` goes to, as the event system routes it.
        GameObject* PressTarget(GameObject* hit)
        {
            // A handler for the press itself comes before one for the click, wherever each is
            // found, so the click is looked up only when nothing takes the press.
            if (GameObject* down = EventSystem::GetEventHandler<IPointerDownHandler>(hit)) return down;
            return EventSystem::GetEventHandler<IPointerClickHandler>(hit);
        }

        // Every object under the active root layers, inactive ones too.
        void Walk(GameObject& object, const std::function<void(GameObject&)>& visit)
        {
            // A destroyed object is passed over with everything under it.
            if (!object.IsAlive()) return;
            visit(object);
            for (auto& child : object.Children()) Walk(*child, visit);
        }

        // The state of a single examination. It holds plain pointers to graphics and objects it
        // does not own, so they must stay alive while it runs, and Run moves the findings out, so
        // it is good for one run.
        class Audit
        {
        public:
            explicit Audit(Renderer& renderer) : m_renderer(renderer) {}

            std::vector<ScreenFinding> Run()
            {
                See();
                Controls();
                KeptClear();
                Labels();
                Pictures();
                Covers();
                return std::move(m_findings);
            }

        private:
            void Add(const GameObject& object, std::string fault) { m_findings.push_back({ScreenAudit::PathOf(object), std::move(fault)}); }

            // Builds m_seen in step with the draw list, noting the last plain full-screen fill on
            // the way. Only then can FindCovers look for further covers, as it reads both. The
            // walk over the root layers comes last and sorts the components that the other checks
            // need into their lists.
            void See()
            {
                const Rect screen = ScreenRect();
                std::vector<UI::DrawItem> items = UI::Canvas::DrawList();
                for (size_t i = 0; i < items.size(); ++i)
                {
                    Seen seen;
                    seen.item = items[i];
                    const UI::Graphic& graphic = *items[i].graphic;
                    m_index.emplace(&graphic, i);
                    // emplace leaves an existing entry alone and the indices ascend, so each
                    // ancestor keeps the lowest one. A panel whose background is item 4 and whose
                    // label is item 5 stays at 4.
                    for (const GameObject* p = &graphic.GetGameObject(); p; p = p->GetParent()) m_first.emplace(p, i);
                    if (const UI::RectTransform* rect = graphic.GetRectTransform())
                    {
                        seen.bounds = BoundsOf(rect->LaidOutWorldCorners());
                        seen.visible = items[i].clipped ? Intersection(seen.bounds, items[i].clip) : seen.bounds;
                        const float alpha = graphic.GetColor().a * items[i].opacity;
                        const Rect onScreen = Intersection(seen.visible, screen);
                        // Needs at least one pixel each way inside both its mask and the screen,
                        // besides some opacity.
                        seen.shows = alpha > k_invisible && onScreen.width >= 1 && onScreen.height >= 1;
                        if (auto* label = dynamic_cast<const UI::Label*>(&graphic))
                            seen.shows = seen.shows && label->MaxVisibleCharacters() > 0 && label->VisibleCharacterCount() > 0;
                        // A fill at nothing draws nothing (a bar, a sweep not begun).
                        if (auto* filled = dynamic_cast<const UI::Image*>(&graphic))
                        {
                            const std::shared_ptr<Material>& material = filled->GetMaterial();
                            if ((filled->GetFillMethod() != UI::Image::FillMethod::None && filled->FillAmount() <= 0) ||
                                (material && material->Shader() == Material::k_shaderFill && material->GetFloat(Material::k_propertyProgress) <= 0))
                                seen.shows = false;
                        }
                        // An opaque plain fill over the whole screen covers it.
                        const auto* image = dynamic_cast<const UI::Image*>(&graphic);
                        // Images with a picture are left out because a picture may have
                        // transparent parts, which the colour's alpha does not tell.
                        const bool plainFill = !dynamic_cast<const UI::Label*>(&graphic) && !(image && HasPicture(*image)) && alpha >= 0.99f;
                        // Later items overwrite earlier ones, so the top-most fill remains.
                        if (plainFill && Contains(seen.visible, screen)) m_cover = static_cast<long>(i);
                    }
                    m_seen.push_back(seen);
                }
                FindCovers();
                for (UILayer* layer : UI::Canvas::RootLayers())
                    Walk(layer->GetGameObject(), [this](GameObject& object) {
                        for (auto& component : object.Components())
                        {
                            if (!component->IsAlive()) continue;
                            if (auto* toggle = dynamic_cast<UI::Toggle*>(component.get()))
                                if (UI::Graphic* mark = toggle->GetGraphic()) m_toggleMarks.insert(mark);
                            // Toggle marks are taken before this test, so those of inactive
                            // toggles are known too; the lists below hold only components on
                            // active objects.
                            if (!object.IsActiveInHierarchy()) continue;
                            if (auto* control = dynamic_cast<UI::Selectable*>(component.get())) m_controls.push_back(control);
                            else if (dynamic_cast<UI::KeepClear*>(component.get())) m_keepClear.push_back(&object);
                            else if (dynamic_cast<UI::CoversScreen*>(component.get())) m_covers.push_back(&object);
                        }
                    });
            }

            // A root layer, or a part of one (a popup, a page), whose graphics
            // that take the pointer leave no point of the screen to what
            // lies under it (one blocker, or bands around a panel) covers
            // the screen from its first graphic on.
            void FindCovers()
            {
                // The index of the first graphic drawn in the group, and the visible rectangles of
                // those that take the pointer.
                struct Group
                {
                    size_t first = 0;
                    std::vector<Rect> takers;
                };
                std::unordered_map<const GameObject*, Group> groups;
                for (size_t i = 0; i < m_seen.size(); ++i)
                {
                    const Seen& seen = m_seen[i];
                    const UI::Graphic& graphic = *seen.item.graphic;
                    GameObject& root = seen.item.layer->GetGameObject();
                    // A graphic takes the pointer only if its root layer carries a raycaster as
                    // well, and only where its mask leaves something of it.
                    const bool takesPointer = graphic.IsRaycastTarget() && UI::Traits::Find<UI::Raycaster>(root, UI::Traits::k_raycaster) &&
                                              seen.visible.width > 0 && seen.visible.height > 0;
                    // The root layer, and the child of it that holds the graphic.
                    const GameObject* part = &graphic.GetGameObject();
                    while (part->GetParent() && part->GetParent() != &root) part = part->GetParent();
                    // Counted for the whole layer and for the branch, so a popup can be a cover
                    // although the rest of its layer is not. If both are the same object its
                    // rectangle is entered twice, which changes nothing.
                    for (const GameObject* group : {static_cast<const GameObject*>(&root), part})
                    {
                        auto [entry, added] = groups.try_emplace(group);
                        // Set by the first graphic drawn, whether or not it takes the pointer,
                        // because the group covers from there on.
                        if (added) entry->second.first = i;
                        if (takesPointer) entry->second.takers.push_back(seen.visible);
                    }
                }
                const Rect screen = ScreenRect();
                for (const auto& [object, group] : groups)
                {
                    // A group that begins at or before the present cover cannot raise it. This
                    // also makes the map's arbitrary order harmless: whichever group comes first,
                    // m_cover ends at the highest start among those that cover.
                    if (group.takers.empty() || static_cast<long>(group.first) <= m_cover) continue;
                    bool covered = true;
                    // Asks at the middle of 16-pixel cells: 8, 24, 40 and so on, up to 1064 on a
                    // screen 1080 high. Each point may be held by a different rectangle, which is
                    // how bands around a panel add up to a cover. The first open point ends both
                    // loops.
                    for (float y = k_coverStep / 2; covered && y < screen.height; y += k_coverStep)
                        for (float x = k_coverStep / 2; covered && x < screen.width; x += k_coverStep)
                            covered = std::any_of(group.takers.begin(), group.takers.end(), [x, y](const Rect& r) { return r.Contains({x, y}); });
                    if (covered) m_cover = static_cast<long>(group.first);
                }
            }

            // The first draw item of the object or of anything under it.
            std::optional<size_t> FirstDrawn(const GameObject& object) const
            {
                auto found = m_first.find(&object);
                return found == m_first.end() ? std::nullopt : std::optional<size_t>(found->second);
            }

            // The cover's own item is not under itself, and with m_cover at -1 nothing is.
            bool UnderCover(size_t index) const { return static_cast<long>(index) < m_cover; }

            // Presses each usable, shown control at its centre, as the event system would, and
            // reports where the press ends up if not at the control. A control gets one finding at
            // most, since each fault ends its turn.
            void Controls()
            {
                const Rect screen = ScreenRect();
                for (UI::Selectable* control : m_controls)
                {
                    if (!control->IsActiveAndEnabled() || !control->Interactable()) continue;
                    GameObject& object = control->GetGameObject();
                    std::optional<size_t> first = FirstDrawn(object);
                    if (!first || UnderCover(*first) || UI::Canvas::GroupOpacity(object) <= k_invisible) continue;
                    std::optional<Rect> bounds = EventSystem::ScreenRectOf(object);
                    if (!bounds) continue;
                    const UI::DrawItem& item = m_seen[*first].item;
                    // The mask of the control's first draw item stands for the whole control.
                    const Rect visible = item.clipped ? Intersection(*bounds, item.clip) : *bounds;
                    // Scrolled out of its list, or wholly off the screen: not shown.
                    if (visible.width < 1 || visible.height < 1 || Intersection(visible, screen).width < 1 || Intersection(visible, screen).height < 1)
                        continue;
                    // Tested on the part its mask leaves, so a control cut off by its list within
                    // the screen is not reported. One that is reported is not pressed as well,
                    // since its centre may lie off the screen.
                    if (!Contains(screen, visible))
                    {
                        Add(object, "lies partly outside the screen, at " + Where(visible));
                        continue;
                    }
                    const Vector2 centre = bounds->Center();
                    // Partly scrolled out of its list: a player presses what shows.
                    if (item.clipped && !item.clip.Contains(centre)) continue;
                    std::vector<RaycastResult> hits = EventSystem::RaycastAll(centre);
                    GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject.Get();
                    if (!hit)
                    {
                        Add(object, "a press at its centre reaches nothing");
                        continue;
                    }
                    // A part of its own takes the press (a control inside it, a label on it).
                    if (PressTarget(hit) == &object || IsUnder(hit, &object) || HiddenWhole(object, *first, visible)) continue;
                    Add(object, "a press at its centre reaches " + ScreenAudit::PathOf(*hit) + ", which lies on top of it");
                }
            }

            // Wholly under something drawn after it that does not let it
            // show (a panel opened over a card): not on the screen.
            bool HiddenWhole(const GameObject& object, size_t first, const Rect& visible) const
            {
                for (size_t i = first + 1; i < m_seen.size(); ++i)
                {
                    const Seen& seen = m_seen[i];
                    const UI::Graphic& graphic = *seen.item.graphic;
                    // Labels do not count as hiding anything: their rectangles are mostly gaps
                    // between characters.
                    if (!seen.shows || IsUnder(&graphic.GetGameObject(), &object) || dynamic_cast<const UI::Label*>(&graphic)) continue;
                    // From half opacity on, a graphic over the whole control hides it. Under a
                    // dimmer at 0.6 the control is passed over as not on the screen; under one at
                    // 0.3 it still shows, and the blocked press is reported.
                    if (graphic.GetColor().a * seen.item.opacity >= 0.5f && Contains(seen.visible, visible)) return true;
                }
                return false;
            }

            // Compares the rectangle of each object marked to be kept clear with every shown
            // graphic outside it, drawn before or after it.
            void KeptClear()
            {
                for (GameObject* keep : m_keepClear)
                {
                    std::optional<size_t> first = FirstDrawn(*keep);
                    const auto* rect = keep->GetComponent<UI::RectTransform>();
                    // Something must be drawn in the marked object, because its first item is what
                    // tells a backdrop below from a graphic on top.
                    if (!first || !rect || UnderCover(*first) || UI::Canvas::GroupOpacity(*keep) <= k_invisible) continue;
                    const Rect kept = BoundsOf(rect->LaidOutWorldCorners());
                    std::unordered_set<const GameObject*> reported;
                    for (size_t i = 0; i < m_seen.size(); ++i)
                    {
                        const Seen& seen = m_seen[i];
                        const GameObject* object = &seen.item.graphic->GetGameObject();
                        if (!seen.shows || IsUnder(object, keep)) continue;
                        const Rect overlap = Intersection(seen.visible, kept);
                        // Neighbours may touch: an overlap of 2 by 50 pixels passes, one of 3 by
                        // 50 does not.
                        if (overlap.width <= k_slack || overlap.height <= k_slack) continue;
                        // Its backdrop: drawn before it and under the whole of it.
                        if (i < *first && Contains(seen.bounds, kept)) continue;
                        // A graphic is passed over once it or an ancestor has been reported, so a
                        // panel's children do not repeat the panel's finding. The set is new for
                        // each marked object, so the same graphic can be reported against two of
                        // them.
                        bool inReported = false;
                        for (const GameObject* p = object; p && !inReported; p = p->GetParent()) inReported = reported.count(p) > 0;
                        if (inReported) continue;
                        reported.insert(object);
                        Add(*object, std::string(i < *first ? "lies under " : "lies over ") + ScreenAudit::PathOf(*keep) + ", which must be kept clear");
                    }
                }
            }

            // Checks each shown label for a missing text key and for its fit, and collects those
            // whose contrast is worth measuring. Contrast takes them together because its captured
            // frames serve all labels.
            void Labels()
            {
                // May be null; the check for missing keys is then left out.
                ILocalisedTexts* texts = ILocalisedTexts::Find();
                // Each label to read, with where its text lies on the screen.
                std::vector<std::pair<size_t, Rect>> readable;
                for (size_t i = 0; i < m_seen.size(); ++i)
                {
                    const auto* label = dynamic_cast<const UI::Label*>(m_seen[i].item.graphic);
                    if (!label || !m_seen[i].shows) continue;
                    const GameObject& object = label->GetGameObject();
                    if (texts && texts->IsMissingKey(label->GetText())) Add(object, "shows the text key '" + label->GetText() + "', which the texts lack");
                    // Without a fit the size checks are left out, and the contrast is measured
                    // over the label's whole rectangle.
                    std::optional<LabelFit> fit = m_renderer.FitLabel(*label);
                    if (fit)
                    {
                        // Width comes first and height only if the width fits, so a label gets one
                        // finding for running over. A broken word is reported besides.
                        if (fit->textWidth > fit->boxWidth + k_slack)
                            Add(object, "its text " + Quoted(*label) + " runs past its rectangle: " + Whole(fit->textWidth) + " pixels wide in " +
                                            Whole(fit->boxWidth));
                        else if (fit->textHeight > fit->boxHeight + k_slack)
                            Add(object, "its text " + Quoted(*label) + " runs past its rectangle: " + Whole(fit->textHeight) + " pixels tall in " +
                                            Whole(fit->boxHeight));
                        if (fit->brokeAWord) Add(object, "its text " + Quoted(*label) + " breaks inside a word");
                    }
                    // A control that cannot be used now may show its caption greyed out.
                    if (!UnderCover(i) && !InDisabledControl(object)) readable.emplace_back(i, fit ? TextArea(m_seen[i].bounds, *fit, label->Alignment()) : m_seen[i].bounds);
                }
                // Spares the captures when there is nothing to measure.
                if (readable.empty()) return;
                Contrast(readable);
            }

            // Measured on the frames: the text's cores are the pixels that
            // labels drawn white and drawn black tell apart most, and what
            // lies under them is the frame drawn without any label.
            static bool InDisabledControl(const GameObject& object)
            {
                // The caption usually sits on a child of the control, so every ancestor is asked
                // as well as the object itself.
                for (const GameObject* p = &object; p; p = p->GetParent())
                    if (const auto* control = p->GetComponent<UI::Selectable>(); control && control->IsActiveAndEnabled() && !control->Interactable())
                        return true;
                return false;
            }

            // The part of the label's rectangle its lines take, by its
            // alignment: another label's text that reaches into the
            // rectangle is not taken for its own.
            static Rect TextArea(const Rect& bounds, const LabelFit& fit, UI::TextAlignment alignment)
            {
                // Text that runs over is cut to its box here, so the area never grows beyond the
                // label's rectangle.
                const float width = std::min(fit.textWidth, fit.boxWidth), height = std::min(fit.textHeight, fit.boxHeight);
                const float left = UI::LineLeft(alignment, fit.boxWidth, width), top = UI::TextTop(alignment, fit.boxHeight, height);
                // The top offset runs down from the upper edge while y runs up, hence the
                // subtraction. In bounds from y 100 to 200, text 30 high with an offset of 10 lies
                // from 160 to 190.
                return Rect(bounds.XMin() + left, bounds.YMax() - top - height, width, height);
            }

            // Captures the screen four times: as it is, without labels, and with all labels white
            // and then black. For each label the last two find the pixels that its characters
            // fill, and the first two give the text and ground colours there.
            void Contrast(const std::vector<std::pair<size_t, Rect>>& labels)
            {
                const Texture frame = m_renderer.CaptureChecked({});
                CheckedFrame without;
                without.draws = [](const UI::Graphic& graphic) { return !dynamic_cast<const UI::Label*>(&graphic); };
                const Texture under = m_renderer.CaptureChecked(without);
                CheckedFrame white, black;
                white.labelColour = Color32(255, 255, 255, 255);
                black.labelColour = Color32(0, 0, 0, 255);
                const Texture whiteText = m_renderer.CaptureChecked(white), blackText = m_renderer.CaptureChecked(black);
                const Rect screen = ScreenRect();
                for (const auto& [index, text] : labels)
                {
                    const Seen& seen = m_seen[index];
                    // Limited to the label's mask, its own lines and the screen, so that other
                    // labels' characters and pixels outside the frame stay out of the measurement.
                    const Rect area = Intersection(Intersection(seen.visible, text), screen);
                    // Converted corners can change places if the target's axes run the other way,
                    // so the smaller and larger are picked afterwards. Rounding outwards takes in
                    // pixels that are only partly inside.
                    const Vector2 a = m_renderer.ScreenToTarget({area.XMin(), area.YMin()}), b = m_renderer.ScreenToTarget({area.XMax(), area.YMax()});
                    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x))), x1 = static_cast<int>(std::ceil(std::max(a.x, b.x)));
                    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y))), y1 = static_cast<int>(std::ceil(std::max(a.y, b.y)));
                    struct Core
                    {
                        double contrast;
                        int x, y;
                    };
                    std::vector<Core> cores;
                    // Where text covers a share c of a pixel, white text gives ground * (1 - c) +
                    // 255 * c and black text ground * (1 - c). The difference is 255 * c whatever
                    // the ground, so 153 means 60 percent. Green alone is enough because white and
                    // black differ equally in each channel.
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x)
                            if (static_cast<int>(whiteText.GetPixel(x, y).g) - static_cast<int>(blackText.GetPixel(x, y).g) >= k_coreCoverage)
                                cores.push_back({ScreenAudit::ContrastRatio(frame.GetPixel(x, y), under.GetPixel(x, y)), x, y});
                    // Also keeps an empty list away from the lines below, which read the middle
                    // element.
                    if (cores.size() < k_minCorePixels) continue;
                    // The median decides, so a few pixels over a bright or dark spot do not. Of
                    // six cores it is the fourth lowest. nth_element puts only that one in place,
                    // and its coordinates supply the colours for the report.
                    auto middle = cores.begin() + static_cast<std::ptrdiff_t>(cores.size() / 2);
                    std::nth_element(cores.begin(), middle, cores.end(), [](const Core& l, const Core& r) { return l.contrast < r.contrast; });
                    if (middle->contrast >= ScreenAudit::k_minContrast) continue;
                    char ratio[16];
                    std::snprintf(ratio, sizeof ratio, "%.1f:1", middle->contrast);
                    // The cast holds because Labels passes on only indices of items that are
                    // labels.
                    const auto& label = static_cast<const UI::Label&>(*seen.item.graphic);
                    Add(label.GetGameObject(), "its text " + Quoted(label) + ", " + Hex(frame.GetPixel(middle->x, middle->y)) + " on " +
                                                   Hex(under.GetPixel(middle->x, middle->y)) + ", has a contrast of " + ratio + ", under 3:1");
                }
            }

            // Under every shown parent: a picture that does not show.
            void Pictures()
            {
                for (UILayer* layer : UI::Canvas::RootLayers())
                    if (UI::Canvas::GroupOpacity(layer->GetGameObject()) > k_invisible) PicturesUnder(layer->GetGameObject());
            }

            // Goes down only through children that are active and not faded out. A hidden picture
            // is thus reported itself, but not the pictures below an inactive or transparent
            // object.
            void PicturesUnder(GameObject& parent)
            {
                for (auto& owned : parent.Children())
                {
                    GameObject& child = *owned;
                    if (!child.IsAlive()) continue;
                    const UI::Image* image = child.GetComponent<UI::Image>();
                    const char* why = nullptr;
                    if (image && image->IsAlive() && HasPicture(*image))
                    {
                        // The first reason that applies is the one given. The image's own alpha
                        // counts together with the groups above it: 0.5 under a group at 0 is
                        // fully transparent.
                        if (!child.IsActiveSelf()) why = "inactive";
                        else if (!image->IsEnabled()) why = "disabled";
                        else if (image->GetColor().a * UI::Canvas::GroupOpacity(child) <= k_invisible) why = "fully transparent";
                        // A toggle that is off hides its mark as a matter of course, so marks are
                        // exempt like the objects marked by hand.
                        if (why && !child.GetComponent<UI::HiddenOnPurpose>() && !m_toggleMarks.count(image))
                            Add(child, std::string("a picture that does not show (") + why + ") and is not marked as hidden on purpose");
                    }
                    if (child.IsActiveSelf() && UI::Canvas::GroupOpacity(child) > k_invisible) PicturesUnder(child);
                }
            }

            // Draws each page that claims the screen over black and over white without the world
            // behind it. A pixel the page fills comes out the same both times; one that differs
            // lets the ground through.
            void Covers()
            {
                const Rect screen = ScreenRect();
                for (GameObject* page : m_covers)
                {
                    if (UI::Canvas::GroupOpacity(*page) <= k_invisible) continue;
                    std::optional<size_t> first = FirstDrawn(*page);
                    if (!first)
                    {
                        Add(*page, "claims the whole screen but draws nothing");
                        continue;
                    }
                    // Only what is drawn from it on, over a dark and then a light background.
                    auto frame = [&](Color32 background) {
                        CheckedFrame check;
                        check.world = false;
                        check.background = background;
                        // Items drawn before the page are left out, or an opaque layer below would
                        // hide its gaps. What is drawn after it stays in and helps to cover. A
                        // graphic that has no draw item is let through.
                        check.draws = [this, from = *first](const UI::Graphic& graphic) {
                            auto found = m_index.find(&graphic);
                            return found == m_index.end() || found->second >= from;
                        };
                        return m_renderer.CaptureChecked(check);
                    };
                    const Texture dark = frame(Color32(0, 0, 0, 255)), light = frame(Color32(255, 255, 255, 255));
                    const Vector2 a = m_renderer.ScreenToTarget({screen.XMin(), screen.YMin()}), b = m_renderer.ScreenToTarget({screen.XMax(), screen.YMax()});
                    const int x0 = static_cast<int>(std::min(a.x, b.x)), x1 = static_cast<int>(std::max(a.x, b.x));
                    const int y0 = static_cast<int>(std::min(a.y, b.y)), y1 = static_cast<int>(std::max(a.y, b.y));
                    size_t through = 0;
                    std::optional<Vector2> firstThrough;
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x)
                        {
                            // At alpha a each channel differs by 255 * (1 - a). At 0.98 that is
                            // about 5 per channel, 15 together, and counts as showing through; at
                            // 0.99 it is under 8 together and passes.
                            const Color32 d = dark.GetPixel(x, y), l = light.GetPixel(x, y);
                            if (std::abs(static_cast<int>(d.r) - static_cast<int>(l.r)) + std::abs(static_cast<int>(d.g) - static_cast<int>(l.g)) +
                                    std::abs(static_cast<int>(d.b) - static_cast<int>(l.b)) <=
                                k_showThroughDifference)
                                continue;
                            ++through;
                            // Taken at the pixel's centre, so that the converted point falls
                            // inside the pixel and not on its border; Pixel then rounds it down
                            // for the report.
                            if (!firstThrough) firstThrough = m_renderer.TargetToScreen({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                        }
                    const double total = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
                    // On a target of 1920 by 1080 up to 4147 pixels may differ. An empty target is
                    // passed over before the division below, and getting past this line means at
                    // least one pixel was counted, so firstThrough is set.
                    if (total <= 0 || static_cast<double>(through) <= total * k_showThroughShare) continue;
                    char share[16];
                    std::snprintf(share, sizeof share, "%.1f%%", 100.0 * static_cast<double>(through) / total);
                    Add(*page, std::string("claims the whole screen but lets what lies under it show through ") + share + " of it, as at (" +
                                   Pixel(firstThrough->x) + ", " + Pixel(firstThrough->y) + ")");
                }
            }

            Renderer& m_renderer;
            std::vector<ScreenFinding> m_findings;
            std::vector<Seen> m_seen;
            // From a graphic to its draw item, for the captures, which are handed graphics and not
            // indices.
            std::unordered_map<const UI::Graphic*, size_t> m_index;
            // The first draw item of each object or of anything under it.
            std::unordered_map<const GameObject*, size_t> m_first;
            // The top-most full-screen cover's draw item, or -1.
            long m_cover = -1;
            std::vector<UI::Selectable*> m_controls;
            std::vector<GameObject*> m_keepClear;
            std::vector<GameObject*> m_covers;
            // Graphics that toggles show and hide; Pictures does not report them.
            std::unordered_set<const UI::Graphic*> m_toggleMarks;
        };
    }

    std::vector<ScreenFinding> ScreenAudit::Examine(Renderer& renderer) { return Audit(renderer).Run(); }

    // Puts each parent's name in front on the way up, giving for example Canvas/Panel/Button.
    // Siblings with the same name share a path.
    std::string ScreenAudit::PathOf(const GameObject& object)
    {
        std::string path = object.GetName();
        for (const GameObject* p = object.GetParent(); p; p = p->GetParent()) path = p->GetName() + "/" + path;
        return path;
    }

    // The order of the colours does not matter. The result runs from 1 for equal luminance to 21
    // for black and white, (1 + 0.05) / (0 + 0.05); the added 0.05 also keeps black from dividing
    // by zero.
    double ScreenAudit::ContrastRatio(Color32 a, Color32 b)
    {
        const double la = Luminance(a), lb = Luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
}
