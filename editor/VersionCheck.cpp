#include "editor/VersionCheck.h"

#include "processor/UntrustedXml.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Tessaro9V
{
namespace
{
// A forward-only look at the list's markup, enough to find the root's direct children
// without parsing the rest: another product's entry may hold entities, there may be a
// document type or hundreds of entries, and none of that may keep ours from being read.
// Only the content of our entry goes to the parser. Returns the byte range of that
// content, or nothing when the markup ends or breaks first.
class ListScanner
{
public:
    ListScanner (const char* text, size_t length) : p (text), end (text + length) {}

    std::optional<std::pair<const char*, const char*>> findChild (const juce::String& name)
    {
        if (end - p >= 3 && std::memcmp (p, "\xef\xbb\xbf", 3) == 0)
            p += 3; // a byte-order mark
        if (!skipProlog())
            return std::nullopt;
        Tag root;
        if (!readStartTag (root) || root.empty)
            return std::nullopt;

        int depth = 1;
        while (depth > 0)
        {
            const auto step = nextTag();
            if (step.kind == Step::broken)
                return std::nullopt;
            if (step.kind == Step::endTag)
            {
                --depth;
                continue;
            }
            const auto& tag = step.tag;
            if (depth == 1 &&
                juce::String::fromUTF8 (tag.name, static_cast<int> (tag.nameLength)).equalsIgnoreCase (name))
                return tag.empty ? std::make_pair (p, p) : contentOf (tag);
            if (!tag.empty)
                ++depth;
        }
        return std::nullopt;
    }

private:
    struct Tag
    {
        const char* name = nullptr;
        size_t nameLength = 0;
        bool empty = false; // <tag/>
    };

    // The next start or end tag, comments, CDATA sections and processing instructions
    // passed over; broken when the markup ends or breaks first.
    struct Step
    {
        enum Kind
        {
            startTag,
            endTag,
            broken
        } kind = broken;
        Tag tag;
        const char* markupStart = nullptr;
    };
    Step nextTag()
    {
        Step step;
        for (;;)
        {
            if (!skipTo ('<'))
                return step;
            step.markupStart = p;
            const auto markup = skipNonElement();
            if (markup == Markup::broken)
                return step;
            if (markup == Markup::element)
                break;
        }
        const bool closing = startsWith ("</");
        if (closing ? readEndTag (step.tag) : readStartTag (step.tag))
            step.kind = closing ? Step::endTag : Step::startTag;
        return step;
    }

    bool startsWith (const char* prefix) const
    {
        const auto n = std::strlen (prefix);
        return static_cast<size_t> (end - p) >= n && std::memcmp (p, prefix, n) == 0;
    }
    enum class Markup
    {
        element, // a start or end tag follows
        skipped, // a comment, CDATA section or processing instruction was passed
        broken   // one of those never ends
    };
    Markup skipNonElement()
    {
        for (const auto& [open, close] :
             { std::pair ("<!--", "-->"), std::pair ("<![CDATA[", "]]>"), std::pair ("<?", "?>") })
            if (startsWith (open))
                return skipPast (close) ? Markup::skipped : Markup::broken;
        return Markup::element;
    }

    bool skipTo (char c)
    {
        while (p < end && *p != c)
            ++p;
        return p < end;
    }
    bool skipPast (const char* marker)
    {
        const auto n = std::strlen (marker);
        for (; static_cast<size_t> (end - p) >= n; ++p)
            if (std::memcmp (p, marker, n) == 0)
            {
                p += n;
                return true;
            }
        return false;
    }
    static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // Declaration, comments, processing instructions and a document type (its internal
    // subset skipped whole) before the root element.
    bool skipProlog()
    {
        for (;;)
        {
            while (p < end && isSpace (*p))
                ++p;
            if (startsWith ("<?"))
            {
                if (!skipPast ("?>"))
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                if (!skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<!"))
            {
                char quote = 0;
                bool inSubset = false;
                for (p += 2; p < end; ++p)
                {
                    if (quote != 0)
                        quote = *p == quote ? 0 : quote;
                    else if (*p == '"' || *p == '\'')
                        quote = *p;
                    else if (*p == '[')
                        inSubset = true;
                    else if (*p == ']')
                        inSubset = false;
                    else if (*p == '>' && !inSubset)
                        break;
                }
                if (p >= end)
                    return false;
                ++p;
            }
            else
                return p < end && *p == '<';
        }
    }

    // At '<': the name, then attributes (quoted values may hold '>') up to '>' or '/>'.
    bool readStartTag (Tag& tag)
    {
        ++p;
        tag.name = p;
        while (p < end && !isSpace (*p) && *p != '/' && *p != '>')
            ++p;
        tag.nameLength = static_cast<size_t> (p - tag.name);
        if (tag.nameLength == 0)
            return false;
        char quote = 0;
        for (; p < end; ++p)
        {
            if (quote != 0)
                quote = *p == quote ? 0 : quote;
            else if (*p == '"' || *p == '\'')
                quote = *p;
            else if (*p == '>')
            {
                tag.empty = *(p - 1) == '/';
                ++p;
                return true;
            }
        }
        return false;
    }

    bool readEndTag (Tag& tag)
    {
        p += 2;
        tag.name = p;
        while (p < end && *p != '>' && !isSpace (*p))
            ++p;
        tag.nameLength = static_cast<size_t> (p - tag.name);
        return skipTo ('>') && (++p, true);
    }

    // From just after our start tag to its own end tag, nested elements included.
    std::optional<std::pair<const char*, const char*>> contentOf (const Tag& element)
    {
        const char* begin = p;
        int depth = 1;
        for (;;)
        {
            const auto step = nextTag();
            if (step.kind == Step::broken)
                return std::nullopt;
            if (step.kind == Step::startTag)
            {
                if (!step.tag.empty)
                    ++depth;
                continue;
            }
            if (--depth == 0)
            {
                const auto& closing = step.tag;
                if (closing.nameLength != element.nameLength ||
                    std::memcmp (closing.name, element.name, element.nameLength) != 0)
                    return std::nullopt;
                return std::make_pair (begin, step.markupStart);
            }
        }
    }

    const char* p;
    const char* end;
};
} // namespace

std::optional<juce::String> findListedVersion (const juce::String& versionListXml, const juce::String& modelName)
{
    const auto utf8 = versionListXml.toRawUTF8();
    const auto content = ListScanner (utf8, std::strlen (utf8)).findChild (modelName);
    if (!content.has_value())
        return std::nullopt;

    // Our entry alone, under a neutral root, goes through the guarded parser.
    const auto entry = "<v>" + std::string (content->first, content->second) + "</v>";
    const auto root = xml::parseUntrusted (entry.data(), entry.size());
    if (root == nullptr)
        return std::nullopt;
    return root->getAllSubText();
}

bool isDifferentVersion (const juce::String& listed, const juce::String& local)
{
    return !listed.equalsIgnoreCase (local);
}

class VersionListFetcher::Worker : public juce::Thread
{
public:
    Worker (const juce::URL& u, Options o, std::function<void (juce::String)> cb)
        : juce::Thread ("9V-210 version check"), options (o), callback (std::move (cb))
    {
        url.emplace (u);
    }

    ~Worker() override { stopThread (options.timeoutMs + 2000); }

    // Drops the result and cancels the request in flight; returns at once.
    void cancel()
    {
        alive->store (false);
        signalThreadShouldExit();
        const juce::ScopedLock sl (streamLock);
        if (activeStream != nullptr)
            activeStream->cancel();
    }

private:
    void run() override;
    void fetch();

    std::optional<juce::URL> url; // built in place: the framework's URL copy-assignment memcpys a null block
    Options options;
    std::function<void (juce::String)> callback;
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};

namespace
{
// Workers whose request was cancelled but whose thread has not ended yet. Finished ones
// are deleted whenever another arrives; the rest are joined when the module unloads.
class FinishingWorkers
{
public:
    static FinishingWorkers& get()
    {
        static FinishingWorkers instance;
        return instance;
    }

    template <typename WorkerPointer>
    void adopt (WorkerPointer worker)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        std::erase_if (workers, [] (const auto& w) { return !w->isThreadRunning(); });
        workers.push_back (std::move (worker));
    }

private:
    std::mutex mutex;
    std::vector<std::unique_ptr<juce::Thread>> workers;
};
} // namespace

VersionListFetcher::VersionListFetcher() = default;

VersionListFetcher::~VersionListFetcher()
{
    if (worker == nullptr)
        return;
    worker->cancel();
    if (worker->isThreadRunning())
        FinishingWorkers::get().adopt (std::unique_ptr<juce::Thread> (worker.release()));
}

void VersionListFetcher::start (const juce::URL& newUrl, Options newOptions,
                                std::function<void (juce::String)> onResult)
{
    worker = std::make_unique<Worker> (newUrl, newOptions, std::move (onResult));
    worker->startThread();
}

void VersionListFetcher::Worker::run()
{
    // An exception must not leave this thread (it would end the host's process): the
    // notice simply stays hidden.
    try
    {
        fetch();
    }
    catch (...)
    {
    }
}

void VersionListFetcher::Worker::fetch()
{
    juce::String text;
    {
        juce::WebInputStream stream (*url, false);
        stream.withConnectionTimeout (options.timeoutMs);
        stream.withNumRedirectsToFollow (0); // the list comes from the host named, or not at all
        {
            const juce::ScopedLock sl (streamLock);
            if (threadShouldExit())
                return;
            activeStream = &stream;
        }
        // Unregistered before the stream goes, however this block is left.
        struct Unregister
        {
            Worker& owner;
            ~Unregister()
            {
                const juce::ScopedLock sl (owner.streamLock);
                owner.activeStream = nullptr;
            }
        } unregister{ *this };

        const auto isSuccess = [] (int status) { return status >= 200 && status < 300; };
        if (stream.connect (nullptr) && !threadShouldExit() && isSuccess (stream.getStatusCode()))
        {
            juce::MemoryBlock body;
            char chunk[4096];
            while (!threadShouldExit() && !stream.isExhausted() && static_cast<int> (body.getSize()) < options.maxBytes)
            {
                const int wanted = juce::jmin (static_cast<int> (sizeof (chunk)),
                                               options.maxBytes - static_cast<int> (body.getSize()));
                const int got = stream.read (chunk, wanted);
                if (got <= 0)
                    break;
                body.append (chunk, static_cast<size_t> (got));
            }
            text = body.toString();
        }
    }

    if (threadShouldExit())
        return;

    juce::MessageManager::callAsync (
        [flag = alive, result = std::move (text), cb = callback]
        {
            if (flag->load())
                cb (result);
        });
}
} // namespace Tessaro9V
