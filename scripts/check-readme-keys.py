#!/usr/bin/env python3
"""check-readme-keys.py ROOT: every settings key and environment variable README.md names is read by the program.

A key is a backticked name (`Key` or `Key=value`) on a line that names its section as [Section]; an environment
variable is a backticked MORVELA_* name. A key is read when a source file of src/ holds it as a string literal
(ini keys are compared without regard to case, as the readers do); a variable when src/, tools/, scripts/, tests/
or the Makefile names it. Prints each key no reader has and fails when there is one."""
import pathlib
import re
import sys

SECAO = re.compile(r"\[((?!F[0-9]+\])[A-Za-z_][A-Za-z0-9_]*)\]")
CRASE = re.compile(r"`([^`]+)`")
CHAVE = re.compile(r"^([A-Za-z_][A-Za-z0-9_.]*)(=.*)?$")
AMBIENTE = re.compile(r"\b(MORVELA_[A-Z0-9_]+)\b")
# What may stand between a section and its keys, or between two of them: "[S] `A`, `B` and `C`", "[S] (`A=1`, …)".
SEPARADOR = re.compile(r"[\s,;()]*((and|or|e|ou)[\s,;()]*)?")


def blocos(texto):
    """The README's paragraphs and list items, each as one line, with the number of its first line."""
    bloco, inicio = [], 0
    for numero, linha in enumerate(texto.splitlines() + [""], 1):
        novo_item = re.match(r"^\s*([-*|]|#+|\d+\.)\s", linha)
        if not linha.strip() or novo_item:
            if bloco:
                yield inicio, " ".join(bloco)
            bloco, inicio = ([linha.strip()], numero) if linha.strip() else ([], 0)
            continue
        if not bloco:
            inicio = numero
        bloco.append(linha.strip())


def chaves_do_readme(texto):
    chaves, variaveis = {}, {}
    for numero, linha in blocos(texto):
        for token in CRASE.findall(linha):
            for v in AMBIENTE.findall(token):
                variaveis.setdefault(v, numero)
        if not SECAO.search(linha):
            continue
        # Each backticked name after a [Section] on the line is a key of the last section named before it.
        posicao = 0
        secao = None
        for parte in re.split(r"(\[[A-Za-z_][A-Za-z0-9_ ]*\]|`[^`]+`)", linha):
            m = SECAO.fullmatch(parte)
            if m:
                secao = m.group(1)
                continue
            if secao and parte.startswith("`") and parte.endswith("`"):
                k = CHAVE.match(parte[1:-1].strip())
                if k and not k.group(1).startswith("MORVELA_") and "." not in k.group(1):
                    chaves.setdefault((secao, k.group(1)), numero)
            elif secao and not SEPARADOR.fullmatch(parte):
                # Other words end the section's list of keys: a later backticked name is something else.
                secao = None
            posicao += len(parte)
    # The ini blocks of the README: "[Section]" lines and "Key=value" lines under them.
    secao = None
    dentro = False
    for numero, linha in enumerate(texto.splitlines(), 1):
        if linha.startswith("```"):
            dentro = linha.strip() == "```ini"
            secao = None
            continue
        if not dentro:
            continue
        m = re.match(r"^\[([A-Za-z_][A-Za-z0-9_]*)\]", linha.strip())
        if m:
            secao = m.group(1)
            continue
        k = re.match(r"^([A-Za-z_][A-Za-z0-9_.]*)\s*=", linha.strip())
        if secao and k:
            chaves.setdefault((secao, k.group(1)), numero)
    return chaves, variaveis


def literais(raiz, pastas, sufixos):
    vistos = set()
    for pasta in pastas:
        caminho = raiz / pasta
        arquivos = [caminho] if caminho.is_file() else caminho.rglob("*")
        for arquivo in arquivos:
            if arquivo.is_file() and (arquivo.suffix in sufixos or arquivo.name in sufixos):
                vistos.add(arquivo.read_text(errors="replace"))
    return "\n".join(vistos)


def main():
    raiz = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    chaves, variaveis = chaves_do_readme((raiz / "README.md").read_text())
    fontes = literais(raiz, ["src"], {".cpp", ".h"})
    nomes = {n.lower() for n in re.findall(r'"([A-Za-z_][A-Za-z0-9_.]*)"', fontes)}
    outros = literais(raiz, ["src", "tools", "scripts", "tests", "Makefile", "CMakeLists.txt", "cmake"],
                      {".cpp", ".h", ".sh", ".py", ".awk", ".cmake", ".txt", "Makefile"})
    faltam = []
    for (secao, chave), numero in sorted(chaves.items(), key=lambda x: x[1]):
        if chave.lower() not in nomes:
            faltam.append(f"README.md:{numero}: [{secao}] {chave} is read by no source of src/")
    for variavel, numero in sorted(variaveis.items(), key=lambda x: x[1]):
        if not re.search(r"\b" + re.escape(variavel) + r"\b", outros):
            faltam.append(f"README.md:{numero}: {variavel} is read by no program or script")
    for f in faltam:
        print(f)
    print(f"{len(chaves)} keys and {len(variaveis)} environment variables named; {len(faltam)} not read")
    return 1 if faltam else 0


if __name__ == "__main__":
    sys.exit(main())
