/*
 * Turns a JSON description of an HTTP answer into a ScriptedAnswer and plays it into an httplib
 * response. fromJson checks each field it reads and throws std::invalid_argument on a bad one;
 * absent fields keep the struct's defaults. apply is const and first sits out the delay, then
 * either sets the body in one go or, for closeAfter and throttle, installs a provider that httplib
 * calls for piece after piece. The times count is only parsed and checked here; apply does not
 * read it, so counting uses is up to the caller.
 */
#include "scripted_answer.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <strings.h>

namespace devsvc {

namespace {

// Small enough steps that a throttled body arrives in several pieces.
constexpr auto kThrottleTick = std::chrono::milliseconds(50);

std::size_t byteCount(const Json &json, const char *field)
{
    if (!json.is_number_unsigned())
        throw std::invalid_argument(std::string(field) + " must be a whole number >= 0");
    return json.get<std::size_t>();
}

// Names are compared without regard to case. A repeated Content-Type keeps the last value, and a
// Content-Length is dropped silently.
void addHeader(ScriptedAnswer &answer, const std::string &name, const Json &value)
{
    if (!value.is_string())
        throw std::invalid_argument("header " + name + " must be text or a list of texts");
    // httplib writes these itself; a second copy would contradict it.
    if (strcasecmp(name.c_str(), "Content-Type") == 0)
        answer.contentType = value.get<std::string>();
    else if (strcasecmp(name.c_str(), "Content-Length") != 0)
        answer.headers.emplace_back(name, value.get<std::string>());
}

} // namespace

ScriptedAnswer ScriptedAnswer::fromJson(const Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("an answer must be an object");
    ScriptedAnswer answer;
    if (json.contains("status")) {
        const Json &status = json["status"];
        if (!status.is_number_integer() || status.get<int>() < 100 || status.get<int>() > 599)
            throw std::invalid_argument("status must be an HTTP status");
        answer.status = status.get<int>();
    }
    if (json.contains("headers")) {
        const Json &headers = json["headers"];
        if (!headers.is_object())
            throw std::invalid_argument("headers must be an object");
        for (const auto &[name, value] : headers.items()) {
            // A list gives one header per element, in order: "Set-Cookie": ["a=1", "b=2"] adds two
            // entries. An empty list adds none.
            if (value.is_array()) {
                for (const Json &each : value)
                    addHeader(answer, name, each);
            } else {
                addHeader(answer, name, value);
            }
        }
    }
    if (json.contains("body") && json.contains("json"))
        throw std::invalid_argument("give body or json, not both");
    if (json.contains("body")) {
        if (!json["body"].is_string())
            throw std::invalid_argument("body must be text");
        answer.body = json["body"].get<std::string>();
    }
    if (json.contains("json"))
        answer.body = json["json"].dump();
    if (json.contains("delay"))
        answer.delayMs = int(byteCount(json["delay"], "delay"));
    if (json.contains("closeAfter"))
        answer.closeAfter = byteCount(json["closeAfter"], "closeAfter");
    if (json.contains("throttle")) {
        answer.throttle = byteCount(json["throttle"], "throttle");
        if (*answer.throttle == 0)
            throw std::invalid_argument("throttle must be above 0");
    }
    if (json.contains("times")) {
        answer.times = int(byteCount(json["times"], "times"));
        if (answer.times < 1)
            throw std::invalid_argument("times must be at least 1");
    }
    return answer;
}

void ScriptedAnswer::apply(httplib::Response &response, const Sleep &sleep) const
{
    // A false from sleep means the wait was cut short, and the response is then left untouched.
    if (delayMs > 0 && !sleep(std::chrono::milliseconds(delayMs)))
        return;
    response.status = status;
    for (const auto &[name, value] : headers)
        response.headers.emplace(name, value);
    if (!closeAfter && !throttle) {
        response.set_content(body, contentType);
        return;
    }

    // The full length is announced, so a dropped connection shows as a short body.
    auto content = std::make_shared<const std::string>(body);
    // Clamped to the body, so that a closeAfter of 500 on a 200-byte body cannot read past its
    // end.
    const std::size_t limit = std::min(closeAfter.value_or(body.size()), body.size());
    // Bytes per 50 ms tick: 1000 a second gives 50. A rate of 10 divides down to 0 and is raised
    // to 1, as a step of 0 would never advance.
    const std::size_t step = throttle ? std::max<std::size_t>(1, *throttle * kThrottleTick.count() / 1000)
                                      : body.size();
    const bool drop = closeAfter.has_value();
    response.set_content_provider(
        body.size(), contentType,
        [content, limit, step, throttled = throttle.has_value(), drop,
         sleep](std::size_t offset, std::size_t, httplib::DataSink &sink) {
            // Reaching the limit with closeAfter set returns false, which makes httplib give up
            // the transfer short of the announced length.
            if (offset >= limit)
                return !drop;
            // The first piece goes out at once and later ones wait a tick each: 250 bytes at 1000
            // a second take five pieces and four waits.
            if (throttled && offset > 0 && !sleep(kThrottleTick))
                return false;
            const std::size_t count = std::min(step, limit - offset);
            sink.write(content->data() + offset, count);
            return true;
        });
}

} // namespace devsvc
