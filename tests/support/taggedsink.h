// A sink that records what a reader of a tagged format hands on, for the tests of the readers.
#pragma once

#include <string>
#include <vector>

#include "analysis/reading/taggedtokens.h"

namespace orvalis::test {

/// Each token as "word|lemma|tag", each text break as "#".
class RecordingTokens : public TaggedTokenSink
{
public:
    void token(const TaggedToken& token) override
    {
        seen.push_back(
            std::string(token.word) + "|" + std::string(token.lemma) + "|" + std::string(token.tag));
    }
    void textBreak() override { seen.push_back("#"); }

    std::vector<std::string> seen;
};

} // namespace orvalis::test
