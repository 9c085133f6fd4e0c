#pragma once
// Choosing a topic applies its rules to the shared state; loading it reads its
// file into the shared state. Neither touches a window: whoever loads a topic
// tells the activities, which load their own pictures.

namespace lirabel {

class SharedState;

void SelectTopic(SharedState &s);
// Returns false when the topic file failed to load: TopicCode is then empty and
// no topic is in force, and what was loaded before is left whole.
bool LoadTopic(SharedState &s);

} // namespace lirabel
