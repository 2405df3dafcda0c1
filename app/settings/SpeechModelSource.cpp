#include "app/settings/SpeechModelSource.h"

#include "core/voice/SpeechModels.h"

namespace quillmere {

namespace {

class InstalledSpeechModels final : public SpeechModelSource {
public:
    InstalledSpeechModels(std::shared_ptr<SpeechEngine> engine, std::shared_ptr<SpeechModels> models)
        : m_engine(std::move(engine))
        , m_models(std::move(models))
    {
    }

    std::vector<std::string> supportedLocales() override { return m_models->supportedLocales(); }
    SpeechModelStatus status(const std::string& locale) override { return m_models->status(locale); }
    void download(const std::string& locale, const std::function<void(double)>& progress) override
    {
        m_models->download(locale, progress);
    }

private:
    std::shared_ptr<SpeechEngine> m_engine;
    std::shared_ptr<SpeechModels> m_models;
};

} // namespace

std::shared_ptr<SpeechModelSource> SpeechModelSource::of(std::shared_ptr<SpeechEngine> engine,
                                                         std::shared_ptr<SpeechModels> models)
{
    return std::make_shared<InstalledSpeechModels>(std::move(engine), std::move(models));
}

} // namespace quillmere
