#include "app/voice/DictationEvents.h"

namespace quillmere {

std::shared_ptr<DictationEvents> DictationEvents::create(MainLoop& loop, Consumer consumer)
{
    return std::shared_ptr<DictationEvents>(new DictationEvents(loop, std::move(consumer)));
}

DictationEvents::DictationEvents(MainLoop& loop, Consumer consumer)
    : m_loop(loop)
    , m_consumer(std::move(consumer))
{
}

void DictationEvents::yield(DictationEvent event)
{
    m_loop.post([weak = weak_from_this(), event = std::move(event)] {
        const auto self = weak.lock();
        if (self && !self->m_ended)
            self->m_consumer(event);
    });
}

void DictationEvents::end()
{
    m_ended = true;
    m_consumer = {};
}

} // namespace quillmere
