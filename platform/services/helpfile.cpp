// Help files: topics, the index, the reader and the writer. The layout is described in
// helpfile.h.
#include "platform/services/helpfile.h"

#include <algorithm>
#include <cstring>

#include "core/cp866.h"
#include "platform/services/objstream.h"

namespace svc {

void HelpTopic::write(ObjectStream& os) const {
    // What the reader would refuse is not written either.
    bool fits = paragraphs.size() <= kMaxParagraphs && crossRefs.size() <= kMaxCrossRefs;
    for (const HelpParagraph& p : paragraphs) fits = fits && p.text.size() <= UINT16_MAX;
    if (!fits) {
        os.setError(core::IoStatus::BadData);
        return;
    }
    os.write16(static_cast<uint16_t>(paragraphs.size()));
    for (const HelpParagraph& p : paragraphs) {
        os.write8(p.wrap ? 1 : 0);
        os.write16(static_cast<uint16_t>(p.text.size()));
        os.write(p.text.data(), p.text.size());
    }
    os.write16(static_cast<uint16_t>(crossRefs.size()));
    for (const HelpCrossRef& r : crossRefs) {
        os.write16(r.paragraph);
        os.write16(r.offset);
        os.write8(r.length);
        os.write16(r.context);
    }
}

void HelpTopic::read(ObjectStream& os) {
    uint16_t n = os.readCount(kMaxParagraphs);
    paragraphs.reserve(n);
    for (uint16_t i = 0; i < n && os.ok(); ++i) {
        HelpParagraph p;
        uint8_t flags = os.read8();
        p.wrap = (flags & 1) != 0;
        uint16_t len = os.read16();
        if (!os.stream().readBlock(p.text, len)) return;
        paragraphs.push_back(std::move(p));
    }
    uint16_t r = os.readCount(kMaxCrossRefs);
    crossRefs.reserve(r);
    for (uint16_t i = 0; i < r && os.ok(); ++i) {
        HelpCrossRef x;
        x.paragraph = os.read16();
        x.offset = os.read16();
        x.length = os.read8();
        x.context = os.read16();
        if (!os.ok()) return;
        // A reference outside its paragraph's text would have the viewer highlight bytes
        // that are not there.
        if (x.paragraph >= paragraphs.size() ||
            std::size_t{x.offset} + x.length > paragraphs[x.paragraph].text.size()) {
            os.setError(core::IoStatus::BadData);
            return;
        }
        crossRefs.push_back(x);
    }
}

std::string_view HelpTopic::crossRefText(const HelpCrossRef& r) const {
    if (r.paragraph >= paragraphs.size()) return {};
    std::string_view t = paragraphs[r.paragraph].text;
    if (r.offset > t.size()) return {};
    return t.substr(r.offset, r.length);
}

void HelpIndex::write(ObjectStream& os) const {
    os.write16(static_cast<uint16_t>(entries.size()));
    for (const Entry& e : entries) {
        os.write16(e.context);
        os.write32(e.position);
    }
}

void HelpIndex::read(ObjectStream& os) {
    uint16_t n = os.read16();
    if (!os.ok()) return;
    if (std::size_t{n} * 6 > os.stream().remaining()) {
        os.setError(core::IoStatus::ReadPastEnd);
        return;
    }
    entries.reserve(n);
    for (uint16_t i = 0; i < n && os.ok(); ++i) {
        Entry e;
        e.context = os.read16();
        e.position = os.read32();
        if (!os.ok()) return;
        if ((!entries.empty() && e.context <= entries.back().context) || e.position < kHelpTopicsStart) {
            os.setError(core::IoStatus::BadData);
            return;
        }
        entries.push_back(e);
    }
}

uint32_t HelpIndex::position(uint16_t context) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), context,
                               [](const Entry& e, uint16_t c) { return e.context < c; });
    return it != entries.end() && it->context == context ? it->position : 0;
}

HelpLayout LayoutHelpTopic(const HelpTopic& topic, int width) {
    HelpLayout out;
    width = std::max(width, 1);
    const std::size_t w = static_cast<std::size_t>(width);
    // Each line remembers the paragraph and the offsets it shows, to place the references.
    struct Span {
        std::size_t paragraph, begin, end;
    };
    std::vector<Span> spans;
    for (std::size_t pi = 0; pi < topic.paragraphs.size(); ++pi) {
        const HelpParagraph& p = topic.paragraphs[pi];
        const std::string& t = p.text;
        std::vector<bool> keep(t.size() + 1, false);  // no break before this offset
        for (const HelpCrossRef& r : topic.crossRefs)
            if (r.paragraph == pi && r.length <= w)
                for (std::size_t k = r.offset + 1; k < std::size_t{r.offset} + r.length && k < keep.size(); ++k)
                    keep[k] = true;
        std::size_t seg = 0;
        for (;;) {
            std::size_t cr = t.find('\r', seg);
            std::size_t segEnd = cr == std::string::npos ? t.size() : cr;
            std::size_t pos = seg;
            if (!p.wrap || segEnd - pos <= w) {
                spans.push_back({pi, pos, segEnd});
            } else {
                while (pos < segEnd) {
                    if (segEnd - pos <= w) {
                        spans.push_back({pi, pos, segEnd});
                        break;
                    }
                    std::size_t brk = std::string::npos;
                    for (std::size_t b = pos + w; b > pos; --b)
                        if (t[b] == ' ' && !keep[b]) {
                            brk = b;
                            break;
                        }
                    if (brk == std::string::npos) {
                        spans.push_back({pi, pos, pos + w});
                        pos += w;
                    } else {
                        spans.push_back({pi, pos, brk});
                        pos = brk;
                        while (pos < segEnd && t[pos] == ' ') ++pos;
                    }
                }
            }
            if (cr == std::string::npos) break;
            seg = cr + 1;
        }
    }
    for (const Span& s : spans) {
        out.lines.push_back(topic.paragraphs[s.paragraph].text.substr(s.begin, s.end - s.begin));
        out.width = std::max(out.width, static_cast<int>(out.lines.back().size()));
    }
    for (const HelpCrossRef& r : topic.crossRefs) {
        // The last line of the paragraph that starts at or before the reference; a reference
        // that begins in the blanks of a break moves to the next line.
        std::size_t li = spans.size();
        for (std::size_t k = 0; k < spans.size(); ++k)
            if (spans[k].paragraph == r.paragraph && spans[k].begin <= r.offset) li = k;
        if (li == spans.size()) continue;
        std::size_t from = r.offset, to = std::size_t{r.offset} + r.length;
        if (from >= spans[li].end && li + 1 < spans.size() && spans[li + 1].paragraph == r.paragraph) {
            // At the start of the next line; one that lay wholly in those blanks shows nothing.
            ++li;
            from = spans[li].begin;
        }
        const Span& s = spans[li];
        int len = static_cast<int>(std::min(to, s.end) > from ? std::min(to, s.end) - from : 0);
        out.refs.push_back({static_cast<int>(li), static_cast<int>(from - s.begin), len, r.context});
    }
    std::sort(out.refs.begin(), out.refs.end(), [](const HelpRefPlace& a, const HelpRefPlace& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return out;
}

void RegisterHelpFile() {
    StreamRegistry::global().add<HelpTopic>("HelpTopic");
    StreamRegistry::global().add<HelpIndex>("HelpIndex");
}

std::unique_ptr<HelpTopic> NoHelpTopic() {
    auto t = std::make_unique<HelpTopic>();
    t->paragraphs.push_back({false, std::string("\r") + std::string("Не могу помоч в данной ситуации."_cp)});
    return t;
}

HelpFile::HelpFile(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {
    RegisterHelpFile();
    Stream& s = *stream_;
    if (!s.ok()) return;
    char sig[4];
    s.read(sig, 4);
    if (!s.ok() || std::memcmp(sig, kHelpSignature, 4) != 0) {
        // Not a help file at all (or too short to be one): an empty one.
        s.reset();
        return;
    }
    s.read32();  // format version
    uint32_t at = s.read32();
    if (!s.ok()) return;
    if (at < kHelpTopicsStart || at >= s.size()) {
        s.setError(core::IoStatus::BadData);
        return;
    }
    s.seek(at);
    ObjectStream os(s);
    auto index = os.readObject<HelpIndex>();
    if (!index) {
        if (s.ok()) s.setError(core::IoStatus::BadData);  // no object where the index belongs
        return;
    }
    for (const HelpIndex::Entry& e : index->entries) {
        if (e.position >= at) {
            s.setError(core::IoStatus::BadData);
            return;
        }
    }
    index_ = std::move(*index);
}

std::unique_ptr<HelpTopic> HelpFile::getTopic(uint16_t context) {
    uint32_t at = index_.position(context);
    if (at == 0 || !stream_->ok()) return NoHelpTopic();
    stream_->seek(at);
    ObjectStream os(*stream_);
    auto topic = os.readObject<HelpTopic>();
    if (!topic) {
        if (stream_->ok()) stream_->setError(core::IoStatus::BadData);
        return NoHelpTopic();
    }
    return topic;
}

bool WriteHelpFile(Stream& out, const std::vector<HelpTopicEntry>& topics) {
    RegisterHelpFile();
    HelpIndex index;
    out.write(kHelpSignature, 4);
    out.write32(kHelpFormatVersion);
    out.write32(0);  // the index position, filled in once it is known
    ObjectStream os(out);
    for (const HelpTopicEntry& t : topics) {
        uint32_t at = static_cast<uint32_t>(out.position());
        os.writeObject(&t.topic);
        for (uint16_t c : t.contexts) index.entries.push_back({c, at});
    }
    std::sort(index.entries.begin(), index.entries.end(),
              [](const HelpIndex::Entry& a, const HelpIndex::Entry& b) { return a.context < b.context; });
    for (std::size_t i = 1; i < index.entries.size(); ++i)
        if (index.entries[i].context == index.entries[i - 1].context) out.setError(core::IoStatus::BadData);
    if (index.entries.size() > UINT16_MAX || out.size() > UINT32_MAX) out.setError(core::IoStatus::BadData);
    uint32_t indexAt = static_cast<uint32_t>(out.position());
    os.writeObject(&index);
    uint64_t end = out.position();
    out.seek(8);
    out.write32(indexAt);
    out.seek(end);
    out.flush();
    return out.ok();
}

}  // namespace svc
