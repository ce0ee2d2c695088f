# The two commands of the Quick start: `make run` and `make test`.
BUILD     ?= build
JOBS      ?= $(shell nproc)
DEMO_HOME ?= $(CURDIR)/.demo-home

.PHONY: deps configure build run test bench format format-check clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/demo-home.sh "$(BUILD)" "$(DEMO_HOME)"
	@scripts/run-demo.sh "$(BUILD)" "$(DEMO_HOME)"

test: build
	@scripts/run-tests.sh "$(BUILD)"

bench: build
	@scripts/run-benchmarks.sh "$(BUILD)"

# clang-format over FILES (default: every C++ file of the tree), in place.
FILES ?= $(shell git ls-files '*.cpp' '*.h')
format:
	@clang-format -i --style=file $(FILES)

# The same files checked without changing them: fails naming every line that is not in the tree's format
# (the files in JOBS shares, one clang-format process each: a process's start costs about a third of a second).
format-check:
	@printf '%s\n' $(FILES) | xargs -P $(JOBS) -n $$(( ($(words $(FILES)) + $(JOBS) - 1) / $(JOBS) )) \
	  clang-format --dry-run -Werror --style=file

clean:
	rm -rf $(BUILD)
