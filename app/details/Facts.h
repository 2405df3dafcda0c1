#pragma once

#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace quillmere {

// Label and value rows in two columns; the values can be selected and copied, the labels cannot.
class Facts final : public QWidget {
    Q_OBJECT

public:
    using Row = std::pair<std::string, std::string>;

    explicit Facts(const std::vector<Row>& rows, QWidget* parent = nullptr);
};

} // namespace quillmere
