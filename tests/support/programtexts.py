"""The program's texts in one of its languages, for the checks written in
Python: the .ts file's finished texts as tstexts reads them (English: the
sources' own), put together as Qt's tr() and arg() put them together."""

import json
import subprocess


class Missing(Exception):
    """A text the language's file lacks or holds unfinished."""


class Texts:
    def __init__(self, tstexts, language):
        self.language = language
        read = json.loads(subprocess.run([tstexts, language], capture_output=True, text=True, check=True).stdout)
        self.translated = {(context, source): text for context, source, text in read["texts"]}
        self.unfinished = {tuple(u) for u in read["unfinished"]}

    def text(self, context, source, *args, n=None):
        """The text as the program shows it, %n and %1, %2... filled in."""
        result = source
        if self.language != "en":
            if (context, source) not in self.translated:
                held = "holds unfinished" if (context, source) in self.unfinished else "lacks"
                raise Missing(f'varnikel_{self.language}.ts {held} the text "{source}" of {context}')
            result = self.translated[(context, source)]
        if n is not None:
            result = result.replace("%n", str(n))
        for i, arg in enumerate(args, start=1):
            result = result.replace(f"%{i}", str(arg))
        return result
