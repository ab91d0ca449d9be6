#pragma once
// The review every store benchmark writes: writer `w`'s `i`-th, with `text`.

#include <string>

#include "project-service/store/Store.h"

namespace bench {

inline project_service::Review benchReview(int w, int i, std::string text) {
    project_service::Review r;
    r.projectId = 4217;
    r.platform = "Google";
    r.version = "0.1.0";
    r.userId = "bench" + std::to_string(w);
    r.rating = i % 6;
    r.text = std::move(text);
    return r;
}

} // namespace bench
