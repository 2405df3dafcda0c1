#pragma once

#include "tests/app/overview/OverviewSearchFixture.h"
#include "tests/support/LoopbackHttpServer.h"

#include <string>

namespace quillmere::test {

// Searches of the fixture day read and answered by a model server on the loopback, over HTTP.
class LoopbackSearchFixture : public OverviewSearchFixture {
protected:
    // Asks `question`: the server reads it as `reading` (the model's JSON) and answers with `answer`.
    // Returns once the answer is in the shown search.
    void askOverLoopback(const std::string& question, const std::string& reading, const std::string& answer);

    LoopbackHttpServer server;
};

} // namespace quillmere::test
