# The animal database: tables on SQLite, summarization, exports, maintenance.
pondra_area_library(pondra_core_animals FOLDERS animals DEPS pondra_core_analysis pondra_core_base Qt6::Sql)
