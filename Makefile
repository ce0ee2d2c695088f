# The two commands of the Quick start: `make run` and `make test`.
BUILD     ?= build
JOBS      ?= $(shell nproc)
DEMO_HOME ?= $(CURDIR)/.demo-home

.PHONY: deps configure build run test bench format format-check clean

deps:
	@scripts/install-deps.sh

configure: deps
	@echo "Configuring $(BUILD)/"
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# What the program needs on the demo home: the program, the database tool that makes the demo database, the test
# certificate maker, the tax-authority double and the card doubles (not the test programs, which `make test` builds).
RUN_TARGETS = morvela-pdv morvela-dbtool make-test-pki sefaz-double tef-double smarttef-double printer-double
# Ninja's progress line: steps done of the steps to do, and the share done.
export NINJA_STATUS ?= [%f/%t %p] 

run: configure
	@echo "make run: building the program, its database tool, the tax-authority double and the card doubles"
	@cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	@echo "make run: demo home $(DEMO_HOME)"
	@scripts/demo-home.sh "$(BUILD)" "$(DEMO_HOME)"
	@scripts/demo-cartoes.sh "$(BUILD)" "$(DEMO_HOME)"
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
