/*
 * Builds the reply envelope and serialises it. The status decides which part is written: Ok sends
 * the result object, any other status sends the message when there is one.
 */
#include "server/api_answer.h"

namespace Quillon::Server {

using Core::JsonNode;

ApiAnswer ApiAnswer::Ok(int result, const JsonNode& extra) {
    ApiAnswer answer;
    answer.Status = ServerStatus::Ok;
    answer.ResultEntity = JsonNode::Object();
    answer.ResultEntity.Set("result", result);
    for (const auto& [key, value] : extra.Members()) answer.ResultEntity.Set(key, value);
    return answer;
}

ApiAnswer ApiAnswer::Fail(std::string message) { return WithStatus(ServerStatus::Failed, std::move(message)); }

ApiAnswer ApiAnswer::WithStatus(ServerStatus status, std::string message) {
    ApiAnswer answer;
    answer.Status = status;
    answer.Message = std::move(message);
    return answer;
}

std::string ApiAnswer::ToJson() const {
    JsonNode body = JsonNode::Object();
    body.Set("status", static_cast<int>(Status));
    // An Ok answer whose entity is not an object still sends an empty one, so result_entity is
    // present on every success.
    if (Status == ServerStatus::Ok)
        body.Set("result_entity", ResultEntity.IsObject() ? ResultEntity : JsonNode::Object());
    else if (!Message.empty())
        body.Set("message", Message);
    return body.ToString();
}

}  // namespace Quillon::Server
