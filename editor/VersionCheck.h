#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>

namespace Tessaro9V
{
// The version-list handling: the text of the first direct child of the document's root
// whose tag is the product's model name (ASCII case-insensitive), or nothing when the
// markup breaks before it, it is not there, or its own content is not well-formed XML.
// The rest of the list (other entries, a document type, a byte-order mark) is skipped
// unparsed; only our entry's content reaches the XML parser, through the guarded reader.
std::optional<juce::String> findListedVersion (const juce::String& versionListXml, const juce::String& modelName);

// True when the listed version differs from ours (ASCII case-insensitive, otherwise exact).
bool isDifferentVersion (const juce::String& listed, const juce::String& local);

// Fetches a version list on a background thread with bounded connection and read times and
// a bounded size, and hands the text (empty on any failure) to a callback on the message
// thread. Only a direct 2xx answer counts: redirects are not followed. Destroying the fetcher cancels a request in
// flight and never delivers its result.
class VersionListFetcher
{
public:
    struct Options
    {
        int timeoutMs = 4000;
        int maxBytes = 64 * 1024;
    };

    VersionListFetcher();
    // Never waits for the request: a thread still finishing its cancelled request is kept
    // elsewhere until it ends (and joined, at the latest, when the module unloads).
    ~VersionListFetcher();

    void start (const juce::URL& url, Options options, std::function<void (juce::String)> onResult);

private:
    class Worker;
    std::unique_ptr<Worker> worker;
};
} // namespace Tessaro9V
