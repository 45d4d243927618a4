// The version notice: the list handling, the background fetch against a local server, and
// the panel's notice.
#include "editor/T9VUI.h"
#include "editor/VersionCheck.h"
#include "support/TestAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Tessaro9V;

namespace
{
// A one-connection-at-a-time HTTP server on 127.0.0.1 with a canned answer.
class LocalServer
{
public:
    // Answer sends the canned reply to each connection; hang reads the request and then holds the
    // connection open without replying for up to 10 s before moving on to the next one.
    enum class Mode
    {
        answer,
        hang
    };

    // Binding to port 0 lets the system pick a free port. If the listener cannot be created, port
    // stays 0 and no worker starts, so fetches against url() come back empty. The worker is
    // started only after port is set, so url() is valid once the constructor returns.
    LocalServer (Mode m, int status, juce::String body, juce::String headers = {})
        : mode (m), statusCode (status), content (std::move (body)), extraHeaders (std::move (headers))
    {
        if (!listener.createListener (0, "127.0.0.1"))
            return;
        port = listener.getBoundPort();
        worker = std::thread ([this] { serve(); });
    }

    // The order matters: stopping is set first so the hang loop and the serve loop can exit, then
    // the listener is closed so a pending wait for a connection can end, and only then is the
    // worker joined.
    ~LocalServer()
    {
        stopping = true;
        listener.close();
        if (worker.joinable())
            worker.join();
    }

    // The server ignores the request path and answers every connection the same way, so this path
    // is cosmetic.
    juce::URL url() const { return juce::URL ("http://127.0.0.1:" + juce::String (port) + "/versions.xml"); }
    // Still readable after the server is destroyed, which the closed-port case relies on to aim a
    // fetch at a port with no listener.
    int port = 0;

private:
    // Connections are handled one after another, at most 8 per server, so a client that retries
    // more often than that finds nobody answering. The request is read once, waiting up to 2 s for
    // it, and its content is never inspected.
    void serve()
    {
        for (int served = 0; served < 8 && !stopping; ++served) // bounded
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client == nullptr)
                return;
            // Only sizeof - 1 bytes are read, and the buffer is neither terminated nor parsed.
            char request[2048];
            client->waitUntilReady (true, 2000);
            client->read (request, sizeof (request) - 1, false);
            // 500 steps of 20 ms give the 10 s limit; checking stopping on each step lets the
            // destructor end a hang within about 20 ms.
            if (mode == Mode::hang)
            {
                for (int i = 0; i < 500 && !stopping; ++i) // at most 10 s
                    std::this_thread::sleep_for (std::chrono::milliseconds (20));
                continue;
            }
            // Content-Length counts the bytes of the UTF-8 encoding, not characters, so bodies
            // with a byte-order mark or other multibyte text are framed correctly.
            const auto body = content.toStdString();
            // The reason phrase is a placeholder; the status code alone decides the case. Extra
            // headers go before Content-Type and must carry their own CR LF, and the connection
            // closes when client leaves scope.
            const auto reply = "HTTP/1.1 " + std::to_string (statusCode) + " X\r\n" + extraHeaders.toStdString() +
                               "Content-Type: text/xml\r\nContent-Length: " + std::to_string (body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body;
            client->write (reply.data(), static_cast<int> (reply.size()));
        }
    }

    Mode mode;
    int statusCode;
    juce::String content;
    juce::String extraHeaders; // each line ending in CR LF
    juce::StreamingSocket listener;
    // Atomic because the destructor writes it on the test thread while the worker reads it.
    std::atomic<bool> stopping{ false };
    std::thread worker;
};

// Fetches through the background fetcher and waits (bounded) for the message-thread result.
std::optional<juce::String> fetch (const juce::URL& url, int timeoutMs = 2000)
{
    // Stays empty until the fetcher's callback runs; an empty optional tells "no answer in time"
    // apart from an empty answer.
    std::optional<juce::String> result;
    VersionListFetcher fetcher;
    // The limits are a timeout in milliseconds and a size cap of 64 * 1024 bytes, which is where
    // the long-body case expects the text to be cut.
    fetcher.start (url, { timeoutMs, 64 * 1024 }, [&result] (juce::String text) { result = text; });
    // At most 400 turns of 20 ms, about 8 s, before giving up with nullopt; the fetcher is
    // destroyed on return either way.
    for (int i = 0; i < 400 && !result.has_value(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return result;
}

} // namespace

// The cases pin down the lookup rules: the tag matches case-insensitively, only direct children of
// the root count, the first match wins, surrounding whitespace is kept, nested markup contributes
// its text, character and named entities are decoded, and a malformed entry or document yields
// nothing.
TEST (VersionList, FindsTheFirstDirectChildIgnoringCase)
{
    struct Case
    {
        const char* xml;
        std::optional<const char*> listed;
    };
    const Case cases[] = {
        { "<versions><9V-210>1.0.2</9V-210></versions>", "1.0.2" },
        { "<v><Other>2</Other><9v-210>1.0.3</9v-210><9V-210>9</9V-210></v>", "1.0.3" },
        { "<v><group><9V-210>1.0.3</9V-210></group></v>", std::nullopt },
        { "<v><9V-210> 1.0.2 </9V-210></v>", " 1.0.2 " },
        { "<v><9V-210>1.<b>0</b>.4</9V-210></v>", "1.0.4" },
        { "<v><9V-210>1.0.3</v>", std::nullopt },
        { "<v><9V-210>1.0.&#51;</9V-210></v>", "1.0.3" },
        { "<v><9V-210>1.0.&#xFFFFFFC3;</9V-210></v>", std::nullopt },
        { "<v><9V-210>1.0.2&amp;&LT;</9V-210></v>", "1.0.2&<" },
        { "<v><9V-210>&<l&#x5e;</9V-210></v>", std::nullopt },
        { "", std::nullopt },
        { "not xml at all", std::nullopt },
        // Only our entry matters: what surrounds it is skipped, not parsed.
        { "\xef\xbb\xbf<v><9V-210>1.0.5</9V-210></v>", "1.0.5" },
        { "<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY e \"x>y\">]><!-- c --><v><9V-210>1.0.5</9V-210></v>", "1.0.5" },
        { "<v><Other>&nbsp;&e;</Other><Other a='>'/><![CDATA[<9V-210>9</9V-210>]]><9V-210>1.0.5</9V-210></v>",
          "1.0.5" },
        { "<v><9V-210/></v>", "" },
        { "<v><9V-210>&nbsp;</9V-210></v>", std::nullopt }, // our own entry must be well-formed
        { "<v><Other><9V-210>9</9V-210></v>", std::nullopt },
        { "<v><!-- never closed <9V-210>1.0.5</9V-210></v>", std::nullopt },
    };
    // A real list with many products before ours.
    juce::String many = "<versions>";
    // Five hundred sibling entries precede ours, so the lookup must scan past all of them rather
    // than stop early.
    for (int i = 0; i < 500; ++i)
        many << "<Product" << i << ">1." << i << "</Product" << i << ">";
    many << "<9V-210>1.0.6</9V-210></versions>";
    EXPECT_EQ (findListedVersion (many, "9V-210").value_or ("none"), "1.0.6");

    for (const auto& c : cases)
    {
        const auto listed = findListedVersion (juce::String::fromUTF8 (c.xml), "9V-210");
        ASSERT_EQ (listed.has_value(), c.listed.has_value()) << c.xml;
        if (listed)
        {
            EXPECT_EQ (*listed, *c.listed) << c.xml;
        }
    }
    // Equality ignores letter case but not whitespace: "1.0.2-RC" equals "1.0.2-rc", while a
    // leading space makes " 1.0.2" different.
    EXPECT_FALSE (isDifferentVersion ("1.0.2", "1.0.2"));
    EXPECT_FALSE (isDifferentVersion ("1.0.2-RC", "1.0.2-rc"));
    EXPECT_TRUE (isDifferentVersion ("1.0.1", "1.0.2"));
    EXPECT_TRUE (isDifferentVersion (" 1.0.2", "1.0.2"));
}

// A listed 1.0.1 shows the notice just as 1.0.3 does, and only 1.0.2 hides it, so the notice
// reacts to any difference, older listings included.
TEST (VersionNotice, PanelShowsOrHidesByTheListedVersion)
{
    T9v210AudioProcessor processor;
    T9VUI panel (&processor);
    const std::pair<const char*, const char*> shown[] = {
        { "<v><9V-210>1.0.3</9V-210></v>", "version 1.0.3 available" },
        { "<v><9V-210>1.0.1</9V-210></v>", "version 1.0.1 available" },
    };
    for (auto [xml, text] : shown)
    {
        // Hiding first means the following check proves that this list showed the notice, not an
        // earlier one.
        panel.versionNotice->setVisible (false);
        TestAccess::applyVersionList (panel, xml);
        EXPECT_TRUE (panel.versionNotice->isVisible()) << xml;
        EXPECT_EQ (panel.versionNotice->getButtonText(), text);
    }
    TestAccess::applyVersionList (panel, "<v><9V-210>1.0.2</9V-210></v>");
    EXPECT_FALSE (panel.versionNotice->isVisible());
    // The notice is already hidden after the 1.0.2 list, so these check that empty, malformed and
    // nested lists do not show it.
    for (const char* failing : { "", "<<<", "<v><x><9V-210>1.0.3</9V-210></x></v>" })
    {
        TestAccess::applyVersionList (panel, failing);
        EXPECT_FALSE (panel.versionNotice->isVisible()) << failing;
    }
}

// Only a 200 reply passes its body through; an error status, an empty body or a refused connection
// all arrive as an empty string rather than no result.
TEST (VersionNotice, FetchesFromALocalServer)
{
    {
        LocalServer server (LocalServer::Mode::answer, 200, "<v><9V-210>1.0.3</9V-210></v>");
        const auto text = fetch (server.url());
        ASSERT_TRUE (text.has_value());
        EXPECT_EQ (*text, "<v><9V-210>1.0.3</9V-210></v>");
    }
    {
        LocalServer server (LocalServer::Mode::answer, 404, "<v><9V-210>1.0.3</9V-210></v>");
        const auto text = fetch (server.url());
        ASSERT_TRUE (text.has_value());
        EXPECT_TRUE (text->isEmpty());
    }
    {
        LocalServer server (LocalServer::Mode::answer, 200, "");
        const auto text = fetch (server.url());
        ASSERT_TRUE (text.has_value());
        EXPECT_TRUE (text->isEmpty());
    }
    {
        // Once the server is destroyed its listener is closed, so a fetch to that port is refused.
        int closedPort = 0;
        {
            LocalServer server (LocalServer::Mode::answer, 200, "x");
            closedPort = server.port;
        }
        const auto text = fetch (juce::URL ("http://127.0.0.1:" + juce::String (closedPort) + "/versions.xml"));
        ASSERT_TRUE (text.has_value());
        EXPECT_TRUE (text->isEmpty());
    }
    {
        // A larger body is cut at the size limit.
        LocalServer server (LocalServer::Mode::answer, 200, juce::String::repeatedString ("a", 100000));
        const auto text = fetch (server.url());
        ASSERT_TRUE (text.has_value());
        EXPECT_EQ (text->length(), 64 * 1024);
    }
}

// Up to 250 turns of 20 ms, 5 s in all; afterwards the timer must be stopped, so the panel checks
// only once.
TEST (VersionNotice, PanelChecksOnceAfterItsTimerAndShowsTheNotice)
{
    LocalServer server (LocalServer::Mode::answer, 200, "<list><9V-210>1.1.0</9V-210></list>");
    T9v210AudioProcessor processor;
    T9VUI panel (&processor);
    TestAccess::setVersionListUrl (panel, server.url());
    for (int i = 0; i < 250 && !panel.versionNotice->isVisible(); ++i) // the timer fires after 1 s
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (panel.versionNotice->isVisible());
    EXPECT_EQ (panel.versionNotice->getButtonText(), "version 1.1.0 available");
    EXPECT_FALSE (panel.isTimerRunning (T9VUI::versionTimer));
}

// The counter shows that each dispatch turn returned while the request was hanging.
TEST (VersionNotice, HangingServerNeverBlocksAndTheEditorClosesCleanly)
{
    LocalServer server (LocalServer::Mode::hang, 200, "");
    T9v210AudioProcessor processor;
    auto panel = std::make_unique<T9VUI> (&processor);
    TestAccess::setVersionListUrl (*panel, server.url());
    panel->timerCallback (T9VUI::versionTimer); // starts the request; returns at once
    // The message thread keeps running while the request hangs.
    int ticks = 0;
    for (int i = 0; i < 10; ++i, ++ticks)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (ticks, 10);
    EXPECT_FALSE (panel->versionNotice->isVisible());
    // The server outlives the panel here, because it was constructed first, so the hang is still
    // in progress when the panel goes.
    panel.reset(); // cancels the request in flight
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

// The panel is destroyed right after the request starts; the 400 ms of dispatching that follow
// give a late result time to arrive, and the test passes only if it is dropped without a crash.
TEST (VersionNotice, ResultAfterTheEditorClosedIsDropped)
{
    LocalServer server (LocalServer::Mode::answer, 200, "<v><9V-210>2.0</9V-210></v>");
    T9v210AudioProcessor processor;
    auto panel = std::make_unique<T9VUI> (&processor);
    TestAccess::setVersionListUrl (*panel, server.url());
    panel->timerCallback (T9VUI::versionTimer);
    panel.reset();
    for (int i = 0; i < 20; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // nothing may touch the dead panel
    SUCCEED();
}

// Each case served by a local server and fetched as the panel does, bounded in time: what the
// fetcher hands over, and what the notice then says.
TEST (VersionNotice, ServedListsShowTheNoticeOnlyForARealAnswer)
{
    // Serves the redirect target; if the fetcher followed the 302, the notice would read 3.0, but
    // the case expects it hidden.
    LocalServer target (LocalServer::Mode::answer, 200, "<v><9V-210>3.0</9V-210></v>");
    struct Case
    {
        const char* name;
        int status;
        juce::String headers;
        const char* body;                   // UTF-8
        std::optional<juce::String> notice; // the button's text, or hidden
    };
    const Case cases[] = {
        { "a byte-order mark first", 200, {}, "\xef\xbb\xbf<v><9V-210>1.0.3</9V-210></v>", "version 1.0.3 available" },
        { "a document type and an entity elsewhere",
          200,
          {},
          "<!DOCTYPE v><v><A>&nbsp;</A><9V-210>1.0.3</9V-210></v>",
          "version 1.0.3 available" },
        { "a redirect to another server", 302, "Location: " + target.url().toString (false) + "\r\n", "",
          std::nullopt },
        { "a redirect on the same server", 301, "Location: /elsewhere.xml\r\n", "<v><9V-210>1.0.3</9V-210></v>",
          std::nullopt },
        { "a server error with a list", 500, {}, "<v><9V-210>1.0.3</9V-210></v>", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh server per case, with the case's headers placed in front of the fixed ones.
        LocalServer server (LocalServer::Mode::answer, c.status, juce::String::fromUTF8 (c.body), c.headers);
        const auto text = fetch (server.url());
        ASSERT_TRUE (text.has_value());

        T9v210AudioProcessor processor;
        T9VUI panel (&processor);
        // The fetched text is applied even when empty, just as the panel does after an
        // unsuccessful fetch.
        TestAccess::applyVersionList (panel, *text);
        EXPECT_EQ (panel.versionNotice->isVisible(), c.notice.has_value());
        if (c.notice.has_value())
        {
            EXPECT_EQ (panel.versionNotice->getButtonText(), *c.notice);
        }
    }
}

// A version far longer than the notice: as much as fits, then an ellipsis.
TEST (VersionNotice, LongVersionIsShortenedToFitTheNotice)
{
    T9v210AudioProcessor processor;
    T9VUI panel (&processor);
    // Sixty thousand characters are far wider than any notice, so shortening must happen.
    const auto version = juce::String::repeatedString ("9", 60000);
    TestAccess::applyVersionList (panel, "<v><9V-210>" + version + "</9V-210></v>");
    ASSERT_TRUE (panel.versionNotice->isVisible());
    const auto text = panel.versionNotice->getButtonText();
    EXPECT_TRUE (text.startsWith ("version 9"));
    // 0x2026 is the Unicode horizontal ellipsis.
    EXPECT_TRUE (text.endsWith (juce::String::charToString (0x2026) + " available")) << text;
    // The width check measures with an underlined font at 0.7 of the notice's height; a zero width
    // would make the check trivially fail, hence the last assertion.
    const juce::Font font (static_cast<float> (panel.versionNotice->getHeight()) * 0.7f, juce::Font::underlined);
    EXPECT_LE (font.getStringWidthFloat (text), static_cast<float> (panel.versionNotice->getWidth()));
    EXPECT_GT (panel.versionNotice->getWidth(), 0);
}
